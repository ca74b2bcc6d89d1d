// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-print for man pages: `[--shown] [--width N] PAGE`, PAGE being "ls(1)", a man:
// address or a page file's path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet {

// The exit status of printing the page the arguments name, or nothing when they name no
// man page (they are then the Info forms').
std::optional<int> PrintManPage(const std::vector<std::string>& args);

}  // namespace quillet
