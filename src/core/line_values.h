// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the reader's "key value" texts (session, bookmarks, a window's hand-over):
// a header line, then one "key value" line each, a backslash written "\\" and a line feed
// "\n".
#pragma once

#include <charconv>
#include <functional>
#include <optional>
#include <string>

namespace quillet {

std::string EscapeValue(const std::string& v);
// Nothing for a value holding any other escape, or ending in a lone backslash.
std::optional<std::string> UnescapeValue(const std::string& v);

// Calls `each(key, value)` for every line after the header, its value unescaped ("" for
// a line with no space). False when the text does not begin with the header line, a
// line has no line feed (the text was cut short), a value holds a bad escape, or `each`
// gives false.
bool ForEachKeyValue(
    const std::string& text, const std::string& header,
    const std::function<bool(const std::string& key, const std::string& value)>& each);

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
