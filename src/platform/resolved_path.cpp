// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resolved_path.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace quillet {

// Resolves paths through realpath and tells by prefix whether a file lies inside one of several
// folders. File and folders are both resolved first, so a link inside a folder that leads
// elsewhere does not pass.
std::optional<std::string> ResolvedPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

std::optional<std::string> ResolvedWithin(const std::string& path,
                                          const std::vector<std::string>& folders) {
    std::optional<std::string> file = ResolvedPath(path);
    if (!file) return std::nullopt;
    for (const std::string& f : folders) {
        std::optional<std::string> folder = ResolvedPath(f);
        if (!folder) continue;
        // With the slash added, /a/doc matches /a/doc/x but not /a/docs/x.
        if (folder->back() != '/') *folder += '/';
        if (file->size() > folder->size() && file->compare(0, folder->size(), *folder) == 0)
            return file;
    }
    return std::nullopt;
}

}  // namespace quillet
