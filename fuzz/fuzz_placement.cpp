// SPDX-License-Identifier: GPL-3.0-or-later
// The library's query parsing and hit placement without an index: each input, cut at its
// first NUL, is a query whose words are found and placed in the text after the NUL (the
// query itself when there is none), as a node's text would be, then marked as a result's
// snippet and previewed. The `library` target searches an index with the same inputs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/hit_finder.h"
#include "library/hit_placement.h"
#include "library/preview.h"
#include "library/result_text.h"
#include "library/search_query.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string query = input.substr(0, cut);
    std::string text = cut == std::string::npos ? query : input.substr(cut + 1);

    SearchQuery q = ParseQuery(query);
    std::vector<FormPattern> patterns;
    for (const QueryTerm& t : q.terms) patterns.push_back(PatternOf(t.text, t.prefix));
    std::vector<FoundForm> found = FindForms(text, patterns);
    std::vector<Match> matches;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const FoundForm& f : found) {
        if (f.start > f.end || f.end > text.size()) std::abort();
        matches.push_back(Match{2, f.form, f.start, f.end});
        ranges.emplace_back(f.start, f.end);
    }
    const std::string_view texts[3] = {std::string_view(), std::string_view(), text};
    int column = -1, lines = 1;
    uint32_t first = 0;
    BestLine(matches, {}, {}, texts, column, first, lines);
    if (column == 2) {
        size_t index = 0;
        SearchHit h = LineAround(text, ranges, first, lines, index);
        for (const auto& [s, e] : h.ranges)
            if (s > e || e > h.snippet.size()) std::abort();
        SnippetMarkup(h);
        ResultTitle(h);
    }
    ResultPreview p = PreviewOf(text, static_cast<int32_t>(size % 50), query, 3, 14);
    for (const auto& [s, e] : p.ranges)
        if (s > e || e > p.text.size()) std::abort();
    return 0;
}
