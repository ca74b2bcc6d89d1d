// SPDX-License-Identifier: GPL-3.0-or-later
// What a typed query asks for: words, phrases, prefixes, and the text FTS5 is given.
#include "library/search_query.h"

#include <gtest/gtest.h>

#include "library/query_filters.h"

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

TEST(SearchQuery, Filters) {
    SearchQuery q = ParseQuery("manual:Sed,grep kind:index,NODE section:1,3PM word");
    EXPECT_EQ(q.manuals, (std::vector<std::string>{"Sed", "grep"}));
    EXPECT_EQ(q.kinds, (std::vector<HitKind>{HitKind::Index, HitKind::Node}));
    EXPECT_EQ(q.sections, (std::vector<std::string>{"1", "3pm"}));
    EXPECT_EQ(Terms(q), "[word]");
    // Not filters: an unknown kind, a filter without a value, one inside quotes.
    q = ParseQuery("kind:fish section: \"manual:sed\"");
    EXPECT_EQ(Terms(q), "[kind:fish] [section:] [manual:sed]P");
    EXPECT_TRUE(q.kinds.empty() && q.sections.empty() && q.manuals.empty());
}

TEST(SearchQuery, PageSections) {
    const std::pair<const char*, const char*> sections[] = {
        {"ls(1)", "1"},   {"File::Temp(3PM)", "3pm"},
        {"x(1)(8)", "8"}, {"coreutils", ""},
        {"()", ""},       {"ls()", ""},
        {"(1)", ""},      {"ls(1", ""},
    };
    for (const auto& [name, section] : sections) EXPECT_EQ(PageSection(name), section) << name;
    EXPECT_TRUE(InSection("1", "1"));
    EXPECT_TRUE(InSection("1ssl", "1"));
    EXPECT_FALSE(InSection("8", "1"));
    EXPECT_FALSE(InSection("1", "1ssl"));
    EXPECT_FALSE(InSection("", "1"));
    EXPECT_FALSE(InSection("1", ""));
}

// A filter chosen from a list replaces the typed words of its kind; the rest of the query
// stays as typed.
TEST(SearchQuery, FilterWordsRewritten) {
    struct Case {
        const char* typed;
        unsigned drop;
        const char* word;
        const char* result;
    };
    const unsigned where = kManualWords | kSectionWords;
    const Case cases[] = {
        {"sed replace newline", where, "manual:sed", "sed replace newline manual:sed"},
        {"", where, "manual:sed", "manual:sed"},
        {"newline ", where, "manual:sed", "newline manual:sed"},
        {"manual:grep newline", where, "manual:sed", "newline manual:sed"},
        {"a manual:grep b section:1 c", where, "", "a b c"},
        {"a manual:grep", where, "", "a"},
        {"manual:grep", where, "", ""},
        {"a  manual:x,y\tb", where, "section:8", "a  b section:8"},
        // Only the kinds dropped go; words that look like filters but are not stay.
        {"kind:man manual:grep x", kKindWords, "kind:index", "manual:grep x kind:index"},
        {"man:ls kind:fish kind:", kKindWords, "kind:text", "man:ls kind:fish kind: kind:text"},
        {"manual:x*", where, "", ""},
        // Within quotes a filter is a phrase's words; a quote left open is closed first.
        {"\"manual:grep\" x", where, "manual:sed", "\"manual:grep\" x manual:sed"},
        {"x \"open manual:grep", where, "manual:sed", "x \"open manual:grep\" manual:sed"},
        {"manual:grep\"a b\"", where, "", "\"a b\""},
    };
    for (const Case& c : cases) {
        const std::string got = WithFilterWords(c.typed, c.drop, c.word);
        EXPECT_EQ(got, c.result) << c.typed;
        // The query asks for what it did, less the filters dropped, plus the one added.
        EXPECT_EQ(Terms(ParseQuery(got)), Terms(ParseQuery(c.typed))) << c.typed;
    }
}

}  // namespace
}  // namespace quillet
