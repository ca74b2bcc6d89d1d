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

HeaderResult ForEachHeaderField(
    std::string_view line, const std::function<bool(std::string_view, std::string_view)>& onField) {
    const bool tabbed = line.find('\t') != std::string_view::npos;
    size_t s = 0;
    for (;;) {
        // The next field ends at ",  " or, in a tabbed line, at a TAB (or ",TAB").
        size_t end = std::string_view::npos;
        size_t next = 0;
        size_t comma = line.find(",  ", s);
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
                next = comma + 3;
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
        } else if (!onField(field.substr(0, c), field.substr(c + 2))) {
            return HeaderResult::Stopped;
        }
        if (next == std::string_view::npos || next > line.size()) break;
        s = next;
        if (s == line.size() && tabbed) break;  // a trailing TAB leaves no field
    }
    return HeaderResult::Ok;
}

}  // namespace quillet
