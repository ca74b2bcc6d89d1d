// SPDX-License-Identifier: GPL-3.0-or-later
// Paths with their symbolic links followed, for files a document names that must stay
// inside its folder: a link placed there may point anywhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet {

// The file's absolute path with every link and "." or ".." resolved; none when the file
// does not exist or cannot be reached.
std::optional<std::string> ResolvedPath(const std::string& path);

// The resolved path of `path` when it lies inside one of `folders` (each resolved too),
// none otherwise.
std::optional<std::string> ResolvedWithin(const std::string& path,
                                          const std::vector<std::string>& folders);

}  // namespace quillet
