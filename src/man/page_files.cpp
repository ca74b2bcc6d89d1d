// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/page_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "man/man_ref.h"

namespace quillet {
namespace {

// Lists the page files below the man path's folders, each page once, and sums up the folders'
// times in a string. PageFiles works through one folder at a time: it gathers the manN files of
// the translations and of the folder itself, sorts them so that the preferred copy comes first,
// drops duplicates, and appends the rest in section order. What was seen carries over between
// folders, so earlier folders win. SectionRank turns this table's order into numbers, so moving an
// entry changes the order of the list.
constexpr const char* kSectionOrder[] = {"1", "n", "l", "8", "3", "0",
                                         "2", "5", "4", "9", "6", "7"};

// "ls.1.gz" -> ls, 1.
bool PageOfFile(const std::string& file, std::string& name, std::string& section) {
    const std::string base(WithoutCompression(file));
    // Only the last dot counts once the compression suffix is gone: "foo.conf.5.gz" is foo.conf in
    // section 5.
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    section = base.substr(dot + 1);
    name = base.substr(0, dot);
    return IsManSection(section) && IsManName(name);
}

// The manN folders below `folder`, sorted.
std::vector<std::string> ManFolders(const std::string& folder) {
    std::vector<std::string> subs;
    DIR* top = opendir(folder.c_str());
    // A folder that is missing or cannot be read simply has no subfolders.
    if (!top) return subs;
    while (dirent* sub = readdir(top)) {
        const std::string dir = sub->d_name;
        // At least one character must follow "man", so a plain "man" folder is left out.
        if (dir.size() >= 4 && dir.compare(0, 3, "man") == 0) subs.push_back(dir);
    }
    closedir(top);
    // readdir promises no order; sorting keeps the stamps equal from call to call while nothing
    // changes.
    std::sort(subs.begin(), subs.end());
    return subs;
}

// An empty folder gives "/name".
std::string Joined(const std::string& folder, const std::string& name) {
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name;
}

}  // namespace

// A folder's time changes when an entry is added, removed or renamed, so two results differ after
// such a change. A page rewritten in place does not show.
std::string PageFolderStamps(const std::vector<std::string>& folders,
                             const std::vector<std::string>& languages) {
    std::string out;
    auto stamp = [&out](const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return false;
        out += path + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + "\n";
        return true;
    };
    for (const std::string& folder : folders) {
        // A folder that cannot be examined adds no line, and its translations are not tried.
        if (!stamp(folder)) continue;
        for (const std::string& dir : ManFolders(folder)) stamp(folder + "/" + dir);
        for (const std::string& language : languages) {
            const std::string translated = Joined(folder, language);
            if (!stamp(translated)) continue;
            for (const std::string& dir : ManFolders(translated)) stamp(translated + "/" + dir);
        }
    }
    return out;
}

// Exact sections get even ranks and their variants the odd rank after: "3" is 8 and "3p" is 9,
// both behind "8" with 6. A section that matches nothing gets 24 and sorts last.
int SectionRank(const std::string& section) {
    const int n = static_cast<int>(sizeof kSectionOrder / sizeof kSectionOrder[0]);
    for (int i = 0; i < n; ++i) {
        if (section == kSectionOrder[i]) return i * 2;
    }
    // Runs only after no entry matched exactly, by the first character alone.
    for (int i = 0; i < n; ++i) {
        if (!section.empty() && section[0] == kSectionOrder[i][0]) return i * 2 + 1;
    }
    return n * 2;
}

std::vector<PageFile> PageFiles(const std::vector<std::string>& folders,
                                const std::vector<std::string>& languages) {
    std::vector<PageFile> out;
    // "name\tsection", and "name\tsection\t" for its translation.
    std::unordered_set<std::string> seen;
    // The files listed, by device and inode: a link (or a hard link) to one is that page.
    std::set<std::pair<dev_t, ino_t>> files;
    // One past the last language, so that untranslated pages sort behind every translation of the
    // same page.
    const size_t english = languages.size();
    for (const std::string& folder : folders) {
        struct Found {
            bool link;
            int rank;
            size_t language;  // its place in `languages`, `english` for the manN folders'
            std::pair<dev_t, ino_t> file;
            PageFile page;
        };
        std::vector<Found> here;
        for (size_t l = 0; l <= english; ++l) {
            const std::string top = l == english ? folder : Joined(folder, languages[l]);
            for (const std::string& dir : ManFolders(top)) {
                const std::string at = Joined(top, dir);
                DIR* pages = opendir(at.c_str());
                if (!pages) continue;
                // The descriptor belongs to `pages` and is closed by closedir, so it must not be
                // closed separately.
                const int fd = dirfd(pages);
                while (dirent* page = readdir(pages)) {
                    PageFile p;
                    if (!PageOfFile(page->d_name, p.name, p.section)) continue;
                    // Looked up in the open folder: no path is walked again for each page.
                    struct stat st {};
                    // Follows links: a dangling one is skipped, and the size, time and inode noted
                    // are those of the target.
                    if (::fstatat(fd, page->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
                    p.path = at + "/" + page->d_name;
                    p.size = st.st_size;
                    p.mtimeSec = st.st_mtim.tv_sec;
                    p.mtimeNsec = st.st_mtim.tv_nsec;
                    if (l != english) p.language = languages[l];
                    bool link = page->d_type == DT_LNK;
                    // Some file systems do not report the type in the directory entry, so the
                    // entry itself is examined without following it.
                    if (page->d_type == DT_UNKNOWN) {
                        struct stat own {};
                        link = ::fstatat(fd, page->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISLNK(own.st_mode);
                    }
                    const int rank = SectionRank(p.section);
                    here.push_back(Found{link, rank, l, {st.st_dev, st.st_ino}, std::move(p)});
                }
                closedir(pages);
            }
        }
        // In man's order, the most wanted translation first; plain files before links, so
        // that a link finds its target listed.
        std::vector<size_t> order(here.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            const Found& a = here[x];
            const Found& b = here[y];
            return std::tie(a.link, a.rank, a.page.section, a.page.name, a.language) <
                   std::tie(b.link, b.rank, b.page.section, b.page.name, b.language);
        });
        std::vector<size_t> kept;
        for (size_t i : order) {
            Found& f = here[i];
            // Noted before the name is checked, so even a file dropped as a duplicate name keeps
            // later links to it out of the list.
            if (!files.insert(f.file).second) continue;
            // The extra tab gives translations a key of their own: one translation and one
            // untranslated page can both stay. Of several translations the first in `languages`
            // wins, unless it is a link and another is a plain file.
            const std::string key =
                f.page.name + "\t" + f.page.section + (f.language == english ? "" : "\t");
            if (!seen.insert(key).second) continue;
            kept.push_back(i);
        }
        // Sorted again without the link flag, so that links kept take their place among the plain
        // files of their section.
        std::sort(kept.begin(), kept.end(), [&](size_t x, size_t y) {
            const Found& a = here[x];
            const Found& b = here[y];
            return std::tie(a.rank, a.page.section, a.page.name, a.language) <
                   std::tie(b.rank, b.page.section, b.page.name, b.language);
        });
        for (size_t i : kept) out.push_back(std::move(here[i].page));
    }
    return out;
}

}  // namespace quillet
