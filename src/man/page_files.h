// SPDX-License-Identifier: GPL-3.0-or-later
// The page files of the man path, one for each page, in the order man looks for them:
// folder by folder, section by section as man-db orders them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

struct PageFile {
    std::string name;      // "ls"
    std::string section;   // "1", "3p"
    std::string path;      // "/usr/share/man/man1/ls.1.gz"
    std::string language;  // the translation's folder ("de"), "" for the manN folders
    // The file's size and modification time as listed (a link's target's), so that what
    // changed can be told without looking at the file again.
    int64_t size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0;
    // "ls(1)", a translation "ls(1)[de]".
    std::string Title() const {
        return name + "(" + section + ")" + (language.empty() ? "" : "[" + language + "]");
    }
};

// Every page below the folders' manN folders, and the translations of them in the
// `languages`' folders (LANG/manN, the most wanted language first): at most one
// translation of a page, listed just before the page. A page found again in a later
// folder is left out, and so is a link to a file listed already (gawk.1.gz to awk's
// page): it would only repeat that page.
std::vector<PageFile> PageFiles(const std::vector<std::string>& folders,
                                const std::vector<std::string>& languages = {});

// The modification times of the folders and of their manN folders, one a line: a page
// added, removed or replaced (as packages replace files: a new file renamed over the old)
// changes them, so that while they stay the same the pages need not be looked at again,
// as man-db's own index takes it. A page rewritten in place goes unnoticed. The
// `languages`' folders and their manN folders count too.
std::string PageFolderStamps(const std::vector<std::string>& folders,
                             const std::vector<std::string>& languages = {});

// Where `section` comes in man-db's order of sections ("1 n l 8 3 0 2 5 4 9 6 7"); a
// section such as "3p" comes right after its digit's.
int SectionRank(const std::string& section);

}  // namespace quillet
