// SPDX-License-Identifier: GPL-3.0-or-later
// The library's search: query parsing, ranking and hit placement over a small index made
// once from a few manuals. Each input, cut at its first NUL, is a query searched for
// there; its results are checked, marked and the first previewed. The `placement` target
// places the same inputs' words in the text after the NUL, without SQLite.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/preview.h"
#include "library/result_text.h"
#include "library/search_query.h"
#include "sqlite_guarded_memory.h"

namespace {

using namespace quillet;

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Nodes of words, options, symbols and phrases, an index node, a line of 200 hits.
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

// The most bytes of a query the index is searched for.
constexpr size_t kMostSearched = 512;

Library& TheLibrary() {
    static std::unique_ptr<Library> lib = [] {
        UseGuardedSqliteMemory();
        char dir[] = "/tmp/quillet-fuzz-library-XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        std::string root = dir;
        std::filesystem::create_directories(root + "/info");
        std::string zz;
        for (int i = 0; i < 200; ++i) zz += "zz ";
        Write(root + "/info/alpha.info", Manual("alpha", zz));
        Write(root + "/info/beta.info", Manual("beta", "caf\xc3\xa9 na\xefve \t tabs"));
        Write(root + "/info/gamma-1.2.info", Manual("gamma-1.2", "sorting sorted sorts"));
        std::unique_ptr<Library> l;
        OpenedUnchecked([&] {
            l = std::make_unique<Library>(root + "/library.sqlite",
                                          std::vector<std::string>{root + "/info"});
            if (!l->Update().error.empty()) std::abort();
            // Opens the connection searches use.
            if (l->Search("sort", 1, false).empty()) std::abort();
        });
        return l;
    }();
    return *lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string query = input.substr(0, cut);

    Library& lib = TheLibrary();
    // The index is searched for the query's first bytes, so that SQLite's work on one
    // input stays small (the placement target takes whole queries).
    std::string searched = query.substr(0, kMostSearched);
    std::vector<SearchHit> hits = lib.Search(searched, 20, false);
    for (const SearchHit& h : hits) {
        // What the page makes of a result: its marked snippet, title and preview.
        for (const auto& [s, e] : h.ranges)
            if (s > e || e > h.snippet.size()) std::abort();
        SnippetMarkup(h);
        ResultTitle(h);
    }
    if (!hits.empty()) {
        ResultPreview p = lib.Preview(hits.front(), searched);
        for (const auto& [s, e] : p.ranges)
            if (s > e || e > p.text.size()) std::abort();
    }
    return 0;
}
