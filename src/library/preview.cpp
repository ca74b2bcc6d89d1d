// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/preview.h"

#include <algorithm>

#include "library/hit_finder.h"
#include "library/ranking.h"

namespace quillet {

// Cuts the lines around a hit out of a node's body and finds the query's words in them. PreviewOf
// searches its own copy of the lines, so the ranges are offsets in that copy, not in the body. The
// query is planned without a manual lookup, so a word that names a manual is marked too.
ByteRanges QueryWordsIn(std::string_view text, const std::string& query) {
    QueryPlan plan = PlanQuery(ParseQuery(query), nullptr);
    std::vector<FormPattern> patterns;
    for (const PlanTerm& t : plan.terms) {
        for (const TermForm& f : t.forms) patterns.push_back(PatternOf(f.text, f.prefix));
    }
    ByteRanges out;
    if (patterns.empty()) return out;
    for (const FoundForm& f : FindForms(text, patterns)) {
        // Forms of one word may overlap (a phrase and its first word): one range each place.
        if (!out.empty() && f.start < out.back().second) {
            // Ranges 0-10 and 0-4 stay one, 0-10; ranges that only touch stay apart.
            out.back().second = std::max(out.back().second, f.end);
            continue;
        }
        out.emplace_back(f.start, f.end);
    }
    return out;
}

ResultPreview PreviewOf(std::string_view body, int32_t hitLine, const std::string& query,
                        int before, int after) {
    ResultPreview p;
    p.hitLine = hitLine;
    // The body's first line is the node's line 2.
    int32_t from = std::max<int32_t>(2, hitLine > 0 ? hitLine - before : 2);
    int32_t to = (hitLine > 0 ? hitLine : 2) + after;
    size_t at = 0;
    for (int32_t line = 2; line < from && at < body.size(); ++line) {
        size_t nl = body.find('\n', at);
        at = nl == std::string_view::npos ? body.size() : nl + 1;
    }
    size_t end = at;
    for (int32_t line = from; line <= to && end < body.size(); ++line) {
        size_t nl = body.find('\n', end);
        end = nl == std::string_view::npos ? body.size() : nl + 1;
    }
    // Blank lines above the hit show nothing.
    while (from < hitLine && at < body.size() && body[at] == '\n') {
        // Both move together, so that firstLine still numbers the first line kept.
        ++at;
        ++from;
    }
    p.firstLine = from;
    p.text = std::string(body.substr(at, end - at));
    // Added only when the body's last line has no line feed; an empty text stays empty.
    if (!p.text.empty() && p.text.back() != '\n') p.text += '\n';
    p.ranges = QueryWordsIn(p.text, query);
    return p;
}

}  // namespace quillet
