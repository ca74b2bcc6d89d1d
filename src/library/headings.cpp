// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/headings.h"

#include "library/tokenizer.h"

namespace quillet {

namespace {

// Walks a node's text once, line by line, remembering the line before, since a heading is known
// only when its underline arrives. The two are matched by width in characters, counted by skipping
// UTF-8 continuation bytes: "é" is two bytes but counts one. Lines are copied out unchanged, with
// line feeds only between them.
size_t Characters(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool IsUnderline(std::string_view line, size_t width) {
    if (line.size() < 2 || Characters(line) != width) return false;
    char c = line[0];
    if (c != '=' && c != '-' && c != '.' && c != '*') return false;
    return line.find_first_not_of(c) == std::string_view::npos;
}

// A line that names an option it then describes: "‘--mirror’", "'-e PATTERNS'",
// "-- Option: -maxdepth LEVELS" (a definition).
bool IsOptionItem(std::string_view line) {
    if (line.empty() || line[0] == ' ' || line[0] == '\t') return false;
    if (line.rfind("-- ", 0) == 0) {
        size_t colon = line.find(": ");
        if (colon == std::string_view::npos || colon > 40) return false;
        // In "-- Option: -maxdepth LEVELS" the colon is at 9, so 11 bytes go and "-maxdepth
        // LEVELS" is left.
        line.remove_prefix(colon + 2);
    }
    size_t end = line.find(' ');
    std::string whole = SymbolToken(line.substr(0, end));
    return whole.size() > 1 && whole[0] == '-';
}

}  // namespace

std::string Headings(std::string_view text) {
    std::string out;
    std::string_view previous;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!previous.empty() && previous.find_first_not_of(' ') != std::string_view::npos &&
            IsUnderline(line, Characters(previous))) {
            if (!out.empty()) out += '\n';
            out += previous;
            // Cleared so that an underline is not itself taken as the heading of an equal line
            // after it.
            previous = {};
        } else {
            if (IsOptionItem(line)) {
                if (!out.empty()) out += '\n';
                out += line;
            }
            previous = line;
        }
        // After a last line without a line feed this is size + 1, which ends the loop.
        at = end + 1;
    }
    return out;
}

}  // namespace quillet
