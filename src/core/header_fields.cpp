// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/header_fields.h"

#include "lib/string_helpers.h"

namespace quillet {

bool KeyIs(std::string_view key, std::string_view lowerKeyword) {
    if (key.size() != lowerKeyword.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (LowerChar(key[i]) != lowerKeyword[i]) return false;
    }
    return true;
}

std::string StripCr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

std::string_view WithoutCr(std::string_view text, std::string& scratch) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\r') --end;
    std::string_view head = text.substr(0, end);
    if (head.find('\r') == std::string_view::npos) return head;
    scratch = StripCr(head);
    return scratch;
}

namespace {

// A key that the header of a node may hold, with its colon, at `at` (any case).
bool KnownKeyAt(std::string_view line, size_t at) {
    static constexpr std::string_view kKeys[] = {
        "file:", "node:", "next:", "prev:", "previous:", "up:"};
    for (std::string_view k : kKeys) {
        if (line.size() - at >= k.size() && KeyIs(line.substr(at, k.size()), k)) return true;
    }
    return false;
}

// Where the field starting at s ends, at or after `from`, and where the next one starts:
// at ",  ", or at a comma and blanks followed by a known key (files of tools other than
// makeinfo separate their fields with ", "). npos when no comma ends it.
size_t FieldEndAtComma(std::string_view line, size_t from, size_t& next) {
    for (size_t c = line.find(',', from); c != std::string_view::npos; c = line.find(',', c + 1)) {
        if (line.compare(c, 3, ",  ") == 0) {
            next = c + 3;
            return c;
        }
        size_t b = c + 1;
        while (b < line.size() && line[b] == ' ') ++b;
        if (b > c + 1 && KnownKeyAt(line, b)) {
            next = b;
            return c;
        }
    }
    return std::string_view::npos;
}

// The key without the blanks around it.
std::string_view TrimBlanks(std::string_view key) {
    while (!key.empty() && key.front() == ' ') key.remove_prefix(1);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    return key;
}

}  // namespace

HeaderResult ForEachHeaderField(
    std::string_view line, const std::function<bool(std::string_view, std::string_view)>& onField) {
    const bool tabbed = line.find('\t') != std::string_view::npos;
    size_t s = 0;
    for (;;) {
        // The next field ends at a comma (see FieldEndAtComma) or, in a tabbed line, at a
        // TAB (or ",TAB").
        size_t end = std::string_view::npos;
        size_t next = 0;
        size_t commaNext = 0;
        size_t comma = FieldEndAtComma(line, s, commaNext);
        if (tabbed) {
            size_t tab = line.find('\t', s);
            if (tab != std::string_view::npos && (comma == std::string_view::npos || tab < comma)) {
                end = (tab > s && line[tab - 1] == ',') ? tab - 1 : tab;
                next = tab + 1;
            }
        }
        if (end == std::string_view::npos) {
            if (comma != std::string_view::npos) {
                end = comma;
                next = commaNext;
            } else {
                // The line ends the last field, as if ",  " had been appended.
                end = line.size();
                next = std::string_view::npos;
            }
        }
        std::string_view field = line.substr(s, end - s);
        size_t c = field.find(": ");
        if (c == std::string_view::npos) {
            if (!tabbed) return HeaderResult::Invalid;
        } else if (!onField(TrimBlanks(field.substr(0, c)), field.substr(c + 2))) {
            return HeaderResult::Stopped;
        }
        if (next == std::string_view::npos || next > line.size()) break;
        s = next;
        if (s == line.size() && tabbed) break;  // a trailing TAB leaves no field
    }
    return HeaderResult::Ok;
}

}  // namespace quillet
