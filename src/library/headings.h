// SPDX-License-Identifier: GPL-3.0-or-later
// The section headings inside a node's text (a line underlined with "=", "-", "." or
// "*") and the lines that head an option's description ("‘--mirror’", "-- Option:
// -maxdepth LEVELS"): what the node is about, weighted near its name in the index.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Each heading and option item of `text` (UTF-8) on a line of its own, in order.
std::string Headings(std::string_view text);

}  // namespace quillet
