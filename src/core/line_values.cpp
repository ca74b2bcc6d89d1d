// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/line_values.h"

namespace quillet {

// Backslashes are doubled so that a value holding a backslash and an "n" isn't read back as a line
// feed. The result never holds a raw line feed, which would split the line in ForEachKeyValue.
std::string EscapeValue(const std::string& v) {
    std::string out;
    out.reserve(v.size());
    for (char c : v) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> UnescapeValue(const std::string& v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        // Steps onto the character after the backslash; the loop's own ++i then passes it.
        if (++i == v.size()) return std::nullopt;
        if (v[i] == '\\') {
            out += '\\';
        } else if (v[i] == 'n') {
            out += '\n';
        } else {
            return std::nullopt;
        }
    }
    return out;
}

bool ForEachKeyValue(const std::string& text, const std::string& header,
                     const std::function<bool(const std::string&, const std::string&)>& each) {
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        // Lines before the cut have already gone to `each` by now, so a caller must be ready to
        // drop what it gathered when the result is false.
        if (lf == std::string::npos) return false;
        std::string line = text.substr(at, lf - at);
        at = lf + 1;
        if (first) {
            if (line != header) return false;
            first = false;
            continue;
        }
        // Only the first space splits, so a value may hold spaces but a key can't.
        size_t space = line.find(' ');
        std::optional<std::string> value =
            UnescapeValue(space == std::string::npos ? std::string() : line.substr(space + 1));
        if (!value || !each(line.substr(0, space), *value)) return false;
    }
    // Empty text is false; a header line alone is true.
    return !first;
}

}  // namespace quillet
