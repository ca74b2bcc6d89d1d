// SPDX-License-Identifier: GPL-3.0-or-later
// The library's query parsing, ranking and hit placement. A small index is made once from
// a few manuals; each input, cut at its first NUL, is a query searched for there and a
// text the query's words are found and placed in, as a node's text would be.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/hit_finder.h"
#include "library/hit_placement.h"
#include "library/library.h"
#include "library/preview.h"
#include "library/result_text.h"
#include "library/search_query.h"

namespace {

using namespace quillet;

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Nodes of words, options, symbols and phrases, an index node, a line of 2,000 hits.
std::string Manual(const std::string& name, const std::string& extra) {
    std::string t = "This is " + name + ".info.\n\x1f\nFile: " + name +
                    ".info,  Node: Top,  Next: Options,  Up: (dir)\n\nThe " + name +
                    " manual: sort files, regular expressions, back-references.\n\n* Menu:\n\n"
                    "* Options::\n* Index::\n";
    t += "\x1f\nFile: " + name +
         ".info,  Node: Options,  Prev: Top,  Up: Top\n\n'-e SCRIPT'\n'--mirror'\n     Use "
         "$@ and ${var} in a loop; 'find -exec'.\n" +
         extra + "\n";
    t += "\x1f\nFile: " + name + ".info,  Node: Index,  Up: Top\n\n" +
         std::string("\0\b[index\0\b]", 11) +
         "\n* Menu:\n\n* sort:  Top.  (line 3)\n* -e:  Options.  (line 3)\n"
         "* regular expression:  Top.  (line 3)\n\x1f\n";
    return t;
}

Library& TheLibrary() {
    static std::unique_ptr<Library> lib = [] {
        char dir[] = "/tmp/quillet-fuzz-library-XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        std::string root = dir;
        std::filesystem::create_directories(root + "/info");
        std::string zz;
        for (int i = 0; i < 2000; ++i) zz += "zz ";
        Write(root + "/info/alpha.info", Manual("alpha", zz));
        Write(root + "/info/beta.info", Manual("beta", "caf\xc3\xa9 na\xefve \t tabs"));
        Write(root + "/info/gamma-1.2.info", Manual("gamma-1.2", "sorting sorted sorts"));
        auto l = std::make_unique<Library>(root + "/library.sqlite",
                                           std::vector<std::string>{root + "/info"});
        if (!l->Update().error.empty()) std::abort();
        return l;
    }();
    return *lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string query = input.substr(0, cut);
    std::string text = cut == std::string::npos ? query : input.substr(cut + 1);

    Library& lib = TheLibrary();
    std::vector<SearchHit> hits = lib.Search(query, 20, false);
    for (const SearchHit& h : hits) {
        // What the page makes of a result: its marked snippet, title and preview.
        for (const auto& [s, e] : h.ranges)
            if (s > e || e > h.snippet.size()) std::abort();
        SnippetMarkup(h);
        ResultTitle(h);
    }
    if (!hits.empty()) lib.Preview(hits.front(), query);

    // The same query's words placed in the input's own text.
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
    }
    ResultPreview p = PreviewOf(text, static_cast<int32_t>(size % 50), query, 3, 14);
    for (const auto& [s, e] : p.ranges)
        if (s > e || e > p.text.size()) std::abort();
    return 0;
}
