// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/query_filters.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "library/search_query.h"

namespace quillet {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Which filter a word outside quotes is, parsed as the query parses it (0: a word).
unsigned FilterOf(std::string_view word) {
    const SearchQuery q = ParseQuery(word);
    if (!q.manuals.empty()) return kManualWords;
    if (!q.sections.empty()) return kSectionWords;
    // "man:ls" asks for man pages too, but is a word looked for.
    if (!q.kinds.empty() && q.terms.empty()) return kKindWords;
    return 0;
}

}  // namespace

std::string WithFilterWords(std::string_view query, unsigned drop, std::string_view word) {
    // The spans to leave out: each dropped word with the blanks after it, or, at the end
    // of the query, with the blanks before it.
    std::vector<std::pair<size_t, size_t>> cut;
    bool open = false;  // the query ends inside a phrase
    size_t i = 0;
    while (i < query.size()) {
        if (IsBlank(query[i])) {
            ++i;
            continue;
        }
        if (query[i] == '"') {
            const size_t close = query.find('"', i + 1);
            if (close == std::string_view::npos) {
                open = true;
                break;
            }
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < query.size() && !IsBlank(query[end]) && query[end] != '"') ++end;
        if (FilterOf(query.substr(i, end - i)) & drop) {
            size_t from = i, to = end;
            while (to < query.size() && IsBlank(query[to])) ++to;
            if (to == query.size()) {
                while (from > 0 && IsBlank(query[from - 1])) --from;
            }
            cut.emplace_back(from, to);
        }
        i = end;
    }
    std::string out;
    size_t at = 0;
    for (const auto& [from, to] : cut) {
        if (from > at) out.append(query.substr(at, from - at));
        at = std::max(at, to);
    }
    if (at < query.size()) out.append(query.substr(at));
    if (word.empty()) return out;
    if (open) out += '"';
    if (!out.empty() && !IsBlank(out.back())) out += ' ';
    out.append(word);
    return out;
}

}  // namespace quillet
