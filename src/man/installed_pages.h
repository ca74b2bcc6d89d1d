// SPDX-License-Identifier: GPL-3.0-or-later
// The man pages installed along the man path (as `manpath` gives it), by name and
// section: what a reference in another document may link to without asking man each time.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillet {

class InstalledPages {
  public:
    // The pages below the folders: manN/NAME.S[.gz ...] for page NAME(S), N being the
    // section's first character.
    explicit InstalledPages(std::vector<std::string> folders);
    // The pages of the man path `path` gives, looked for first in `sure`, folders every
    // man path holds: `path` is asked (once) only for a page not found there. Running
    // `manpath` costs more than showing a node.
    InstalledPages(std::vector<std::string> sure, std::function<std::vector<std::string>()> path);
    // The pages of the user's man path, for the process.
    static const InstalledPages& OfManPath();
    // "ls", "1": whether that page's file is there ("printf", "3p" looks for printf.3p).
    // Only the page's own file names are looked at, never a whole folder: a node naming a
    // few pages costs a few lookups, however many pages are installed. Answers are kept.
    bool Has(const std::string& name, const std::string& section) const;

  private:
    std::vector<std::string> sure_;
    mutable std::function<std::vector<std::string>()> path_;  // empty once asked
    mutable std::vector<std::string> folders_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, bool> known_;  // "name\tsection"
};

// The man path: `manpath`'s answer, else MANPATH, else the usual folders.
std::vector<std::string> ManPathFolders();

// The folders man-db puts in every man path it makes: the MANDATORY_MANPATH lines of its
// configuration's text (/etc/manpath.config).
std::vector<std::string> MandatoryManFolders(const std::string& config);

}  // namespace quillet
