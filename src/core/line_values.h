// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the reader's "key value" files (session, bookmarks): one line each, a
// backslash written "\\" and a line feed "\n".
#pragma once

#include <charconv>
#include <optional>
#include <string>

namespace quillet {

std::string EscapeValue(const std::string& v);
// Nothing for a value holding any other escape, or ending in a lone backslash.
std::optional<std::string> UnescapeValue(const std::string& v);

// A decimal number that is the whole text, in range.
template <class T>
bool ParseNumber(const std::string& v, T& out) {
    T n{};
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size()) return false;
    out = n;
    return true;
}

}  // namespace quillet
