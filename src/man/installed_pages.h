// SPDX-License-Identifier: GPL-3.0-or-later
// The man pages installed along the man path (as `manpath` gives it), by name and
// section: what a reference in another document may link to without asking man each time.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace quillet {

class InstalledPages {
  public:
    // The folders' pages: every manN/NAME.N[.gz ...] below each folder.
    explicit InstalledPages(const std::vector<std::string>& folders);
    // The pages of the user's man path, read once for the process.
    static const InstalledPages& OfManPath();
    // "ls", "1": whether that page is there. A section given as "3" also finds "3p" pages'
    // folder entries named with their own suffix ("printf.3p" is section 3p).
    bool Has(const std::string& name, const std::string& section) const;
    size_t size() const { return pages_.size(); }

  private:
    std::unordered_set<std::string> pages_;  // "name\tsection"
};

// The man path: `manpath`'s answer, else MANPATH, else the usual folders.
std::vector<std::string> ManPathFolders();

}  // namespace quillet
