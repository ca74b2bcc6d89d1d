// SPDX-License-Identifier: GPL-3.0-or-later
// What a typed query asks for: words, phrases, prefixes, and the text FTS5 is given.
#include "library/search_query.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Each term written as text, with "P" for a phrase and "*" for a prefix: `"a b"P*`.
std::string Terms(const SearchQuery& q) {
    std::string out;
    for (const QueryTerm& t : q.terms) {
        if (!out.empty()) out += ' ';
        out += "[" + t.text + "]" + (t.phrase ? "P" : "") + (t.prefix ? "*" : "");
    }
    return out;
}

TEST(SearchQuery, Parsing) {
    struct Case {
        const char* typed;
        const char* terms;
        const char* plain;
        bool prefix;
        const char* fts;
    };
    const Case cases[] = {
        {"apparent size", "[apparent] [size]", "apparent size", false, "\"apparent\" \"size\""},
        {"  Apparent\t SIZE \n", "[Apparent] [SIZE]", "apparent size", false,
         "\"Apparent\" \"SIZE\""},
        {"\"apparent size\"", "[apparent size]P", "apparent size", false, "\"apparent size\""},
        {"\"  apparent   size  \"", "[apparent size]P", "apparent size", false,
         "\"apparent size\""},
        {"\"apparent size", "[apparent size]P", "apparent size", false,
         "\"apparent size\""},  // left open
        {"sed*", "[sed]*", "sed", true, "\"sed\"*"},
        {"sed**", "[sed]*", "sed", true, "\"sed\"*"},
        {"\"block si\"*", "[block si]P*", "block si", true, "\"block si\"*"},
        {"du apparent*", "[du] [apparent]*", "du apparent", true, "\"du\" \"apparent\"*"},
        {"sed* invocation", "[sed]* [invocation]", "sed invocation", false,
         "\"sed\"* \"invocation\""},
        {"a*b", "[a*b]", "a*b", false, "\"a*b\""},
        {"x\"y z\"w", "[x] [y z]P [w]", "x y z w", false, "\"x\" \"y z\" \"w\""},
        // Operators of FTS5 are plain words here.
        {"AND OR NOT NEAR", "[AND] [OR] [NOT] [NEAR]", "and or not near", false,
         "\"AND\" \"OR\" \"NOT\" \"NEAR\""},
        {"title:x -y (z) ^w", "[title:x] [-y] [(z)] [^w]", "title:x -y (z) ^w", false,
         "\"title:x\" \"-y\" \"(z)\" \"^w\""},
        {"--apparent-size", "[--apparent-size]", "--apparent-size", false, "\"--apparent-size\""},
        {"", "", "", false, ""},
        {"   ", "", "", false, ""},
        {"*", "", "", false, ""},
        {"\"\"", "", "", false, ""},
        {"\"", "", "", false, ""},
        {"Grüße", "[Grüße]", "grüße", false, "\"Grüße\""},  // only ASCII is folded
    };
    for (const Case& c : cases) {
        SearchQuery q = ParseQuery(c.typed);
        EXPECT_EQ(Terms(q), c.terms) << c.typed;
        EXPECT_EQ(q.plain, c.plain) << c.typed;
        EXPECT_EQ(q.prefix, c.prefix) << c.typed;
        EXPECT_EQ(q.Fts(), c.fts) << c.typed;
        EXPECT_EQ(q.empty(), std::string(c.terms).empty()) << c.typed;
    }
}

TEST(SearchQuery, APastedPageKeepsItsFirstWords) {
    std::string page;
    for (int i = 0; i < 100000; ++i) page += "w" + std::to_string(i) + (i % 7 ? " " : " \"x y\" ");
    SearchQuery q = ParseQuery(page);
    ASSERT_EQ(q.terms.size(), kMostTerms);
    EXPECT_EQ(q.terms[0].text, "w0");
    EXPECT_EQ(q.terms[1].text, "x y");
}

TEST(SearchQuery, EntryKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"Apparent Size", "apparent size"},
        {"apparent size <1>", "apparent size"},
        {"apparent size <12>", "apparent size"},
        {"a <b>", "a <b>"},
        {"a <>", "a <>"},
        {"<1>", "<1>"},
        {"x<1>", "x<1>"},
        {"", ""},
    };
    for (const auto& [entry, key] : cases) EXPECT_EQ(EntryKey(entry), key) << entry;
}

}  // namespace
}  // namespace quillet
