// SPDX-License-Identifier: GPL-3.0-or-later
// How the library answers questions as users type them: on a small library whose
// nodes are written so that each rule of relevance decides one case.
#include <gtest/gtest.h>

#include "library/headings.h"
#include "library/hit_finder.h"
#include "library/search_query.h"
#include "library/synonyms.h"
#include "library/tokenizer.h"
#include "library_fixture.h"

namespace quillet {
namespace {

using testing::IndexBody;
using testing::Shelf;

std::string Filler(int lines) {
    std::string out;
    for (int i = 0; i < lines; ++i)
        out += "Ordinary words of a long reference node, line " + std::to_string(i) + ".\n";
    return out;
}

// "manual/node", the result's place.
std::string Where(const SearchHit& h) { return h.manual + "/" + h.node; }

// The snippet with its hits in brackets.
std::string Marked(const SearchHit& h) {
    std::string out;
    size_t at = 0;
    for (const auto& [s, e] : h.ranges) {
        out += h.snippet.substr(at, s - at) + "[" + h.snippet.substr(s, e - s) + "]";
        at = e;
    }
    return out + h.snippet.substr(at);
}

// Three manuals: alpha (first on the Info path), shell and tools.
class Relevance : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        shelf_ = new Shelf(1);
        const Shelf& s = *shelf_;
        s.PutManual(0, "alpha",
                    {{"Top", "Alpha.\n"},
                     {"Prompt", "A prompt is shown.\n\nMuch later the string comes.\n"},
                     {"Document Formats", "Here we list formats.\nA document can be long.\n"},
                     {"Letters", "The letter e and the letter x.\nLine 2 and 1 more.\n"},
                     {"Mirrors", "A mirror reflects.\n"},
                     {"Keys", "Press C-x then C-f to open a file.\n"},
                     {"Index", IndexBody({{"keyboard layout", "Keys", 3}})}});
        s.PutManual(0, "shell",
                    {{"Top", "Shell.\n"},
                     {"Looping Constructs", "Loops run commands again.\n"},
                     {"Plain Loops", "Simple loops: each loops twice.\n"},
                     {"Census", "Everything is counted once.\n"},
                     {"Tally", "Everything is counting once.\n"},
                     {"Controlling the Prompt", "The prompt string PS1 is shown.\n"},
                     {"Special Parameters", "'$@' expands to the positional parameters.\n"},
                     {"Redirections",
                      Filler(40) + "3.6.6 Here Documents\n--------------------\n\nA here document "
                                   "gives input.\nUse 2>&1 to send errors to the output.\n"},
                     {"Arrays", Filler(300) + "The length of an array is ${#name[@]}.\n" +
                                    Filler(20) + "An array length counts its members.\n"}});
        s.PutManual(0, "tools",
                    {{"Top", "Tools.\n"},
                     {"sort invocation",
                      "Sort the lines of a file.\nTo sort by the second field,\nuse a key. Numeric "
                      "sorts too.\n"},
                     {"Matching Control", "'-e PATTERNS'\n     Use PATTERNS as the patterns.\n"},
                     {"Mirroring", "'--mirror'\n     Turn on options suitable for mirroring.\n"},
                     {"Back-references", "A back-reference matches the group again.\n"},
                     {"Short", "An array here.\nSome length there.\n"},
                     {"Index", IndexBody({{"prompt string", "Short", 3}})}});
        library_ = s.Open().release();
        UpdateReport r = library_->Update();
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.indexed, 3);
    }
    static void TearDownTestSuite() {
        delete library_;
        delete shelf_;
    }
    static std::vector<std::string> Places(const std::string& query) {
        std::vector<std::string> out;
        for (const SearchHit& h : library_->Search(query, 50, false)) out.push_back(Where(h));
        return out;
    }
    static Shelf* shelf_;
    static Library* library_;
};
Shelf* Relevance::shelf_ = nullptr;
Library* Relevance::library_ = nullptr;

TEST_F(Relevance, FirstResults) {
    struct Case {
        const char* query;
        const char* first;
        const char* absent = "";  // a node the query must not find
    };
    const Case cases[] = {
        // Question words are not required; "column" is found as the manuals' "field".
        {"how do I sort by the second column", "tools/sort invocation"},
        // A word no node holds leaves the nodes with the others.
        {"sort second xylophone", "tools/sort invocation"},
        // However many such words come first: the choices of fewer words are made among
        // the words some node holds.
        {"qa qb qc qd qe qf qg qh qi qj qk ql qm qn qo qp everything counted", "shell/Census"},
        // Inflections: "loop" finds "Looping Constructs"; the typed form ranks above
        // the others.
        {"shell constructs for a loop", "shell/Looping Constructs"},
        {"counted", "shell/Census"},
        {"counting", "shell/Tally"},
        // A manual's name prefers that manual: alpha has a node named "Prompt".
        {"shell prompt", "shell/Controlling the Prompt"},
        // Options, symbols and keys are looked for whole, never as their letters.
        {"-e", "tools/Matching Control", "alpha/Letters"},
        {"tools --mirror", "tools/Mirroring", "alpha/Mirrors"},
        {"what does $@ mean", "shell/Special Parameters"},
        {"2>&1", "shell/Redirections", "alpha/Letters"},
        {"C-x C-f", "alpha/Keys"},
        // A hyphenated word is found run together.
        {"backreference", "tools/Back-references"},
        {"back-references", "tools/Back-references"},
        // Words side by side in a heading and the text outweigh one word in a name, and
        // a long node is not buried under a short one with the words apart.
        {"here document", "shell/Redirections"},
        {"array length", "shell/Arrays"},
        // Between manuals relevance decides, not the Info path: alpha has the words apart.
        {"prompt string shown", "shell/Controlling the Prompt"},
        // An index entry equal to the query still comes first.
        {"prompt string", "tools/Short"},
        {"keyboard layout", "alpha/Keys"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = Places(c.query);
        ASSERT_FALSE(got.empty()) << c.query;
        EXPECT_EQ(got[0], c.first) << c.query << ": " << ::testing::PrintToString(got);
        if (*c.absent) {
            EXPECT_EQ(std::count(got.begin(), got.end(), c.absent), 0)
                << c.query << ": " << ::testing::PrintToString(got);
        }
    }
}

TEST_F(Relevance, Filters) {
    // By manual (a name or a list), by kind; a filter alone finds nothing.
    for (const std::string& p : Places("manual:alpha prompt")) EXPECT_EQ(p.rfind("alpha/", 0), 0u);
    EXPECT_EQ(Places("manual:alpha prompt").front(), "alpha/Prompt");
    std::vector<std::string> two = Places("manual:shell,tools prompt string");
    ASSERT_FALSE(two.empty());
    for (const std::string& p : two) EXPECT_NE(p.rfind("alpha/", 0), 0u) << p;
    EXPECT_TRUE(Places("manual:nosuch prompt").empty());
    std::vector<SearchHit> entries = library_->Search("kind:index prompt", 50, false);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Where(entries[0]), "tools/Short");
    for (const SearchHit& h : library_->Search("kind:node,text prompt", 50, false))
        EXPECT_NE(h.kind, HitKind::Index);
    EXPECT_TRUE(Places("manual:shell").empty());
}

TEST_F(Relevance, SnippetsShowWhyANodeMatched) {
    struct Case {
        const char* query;
        const char* marked;  // of the first result
    };
    const Case cases[] = {
        // The two lines holding every word, read as one.
        {"sort second field numeric",
         "To [sort] by the [second] [field], use a key. [Numeric] [sorts] too."},
        // The typed form is marked where it stands, an option with its dashes.
        {"tools --mirror", "'[--mirror]'"},
        {"-e", "'[-e] PATTERNS'"},
        {"what does $@ mean", "'[$@]' expands to the positional parameters."},
    };
    for (const Case& c : cases) {
        std::vector<SearchHit> hits = library_->Search(c.query, 50, false);
        ASSERT_FALSE(hits.empty()) << c.query;
        EXPECT_EQ(Marked(hits[0]), c.marked) << c.query;
    }
}

TEST(RelevanceParts, SymbolTokens) {
    const std::pair<const char*, const char*> cases[] = {
        {"-e", "-e"},
        {"'-e", "-e"},
        {"‘--mirror’,", "--mirror"},
        {"--exclude=PATTERN", "--exclude"},
        {"--color[=WHEN]", "--color"},
        {"-exec", "-exec"},
        {"$@", "$@"},
        {"'$@'.", "$@"},
        {"2>&1", "2>&1"},
        {"&&", "&&"},
        {"$HOME", "$home"},
        {"C-x", "c-x"},
        {"C-M-f", "c-m-f"},
        {"M-DEL", "m-del"},
        {"Back-references", "backreferences"},
        {"word", ""},
        {"(word),", ""},
        {"--", ""},
        {"-", ""},
        {"C-style", "cstyle"},
        {"/usr/share/info", ""},
        {"e.g.", ""},
    };
    for (const auto& [chunk, token] : cases) EXPECT_EQ(SymbolToken(chunk), token) << chunk;
}

TEST(RelevanceParts, WordForms) {
    auto forms = [](const std::string& w) {
        std::vector<std::string> f = WordForms(w);
        EXPECT_EQ(f.front(), w);
        return std::set<std::string>(f.begin(), f.end());
    };
    std::set<std::string> loop = forms("loop");
    for (const char* f : {"loops", "looping", "looped"}) EXPECT_TRUE(loop.count(f)) << f;
    EXPECT_TRUE(forms("looping").count("loop"));
    EXPECT_TRUE(forms("conditional").count("conditionals"));
    EXPECT_TRUE(forms("modified").count("modify"));
    EXPECT_TRUE(forms("entries").count("entry"));
    EXPECT_TRUE(forms("matches").count("match"));
    EXPECT_FALSE(forms("lines").count("lin"));
    EXPECT_EQ(forms("ls").size(), 1u);     // too short to inflect
    EXPECT_EQ(forms("grüße").size(), 1u);  // not plain ASCII
    EXPECT_EQ(forms("x86").size(), 1u);
    EXPECT_TRUE(IsStopWord("how"));
    EXPECT_FALSE(IsStopWord("sort"));
    EXPECT_FALSE(SynonymsOf("column").empty());
    EXPECT_TRUE(SynonymsOf("sort").empty());
}

TEST(RelevanceParts, FormsFoundInText) {
    std::vector<FormPattern> forms = {PatternOf("here", false), PatternOf("white space", false),
                                      PatternOf("-e", false), PatternOf("conf", true)};
    std::string text = "Here, white\nspace and '-e' or config; e alone, nowhere.";
    std::string marked;
    for (const FoundForm& f : FindForms(text, forms))
        marked += std::to_string(f.form) + ":" + text.substr(f.start, f.end - f.start) + " ";
    EXPECT_EQ(marked, "0:Here 1:white\nspace 2:-e 3:config ");
}

TEST(RelevanceParts, HeadingsAndOptionItems) {
    EXPECT_EQ(Headings("3.6.6 Here Documents\n--------------------\n\ntext\n"
                       "Not underlined\n--\n"
                       "Grüße\n=====\n"
                       "'--mirror'\n     Mirror.\n"
                       "-- Option: -maxdepth LEVELS\n"
                       "   '-e' indented, no item\n"
                       "-- Note: plain words\n"),
              "3.6.6 Here Documents\nGrüße\n'--mirror'\n-- Option: -maxdepth LEVELS");
    EXPECT_EQ(Headings(""), "");
    EXPECT_EQ(Headings("=====\n"), "");  // an underline under nothing
}

TEST(RelevanceParts, FiltersInTheQuery) {
    SearchQuery q = ParseQuery("Manual:bash,sed kind:index,node prompt \"manual:x\" kind:fancy");
    EXPECT_EQ(q.manuals, (std::vector<std::string>{"bash", "sed"}));
    EXPECT_EQ(q.kinds, (std::vector<HitKind>{HitKind::Index, HitKind::Node}));
    // A quoted filter and an unknown kind are words.
    ASSERT_EQ(q.terms.size(), 3u);
    EXPECT_EQ(q.terms[1].text, "manual:x");
    EXPECT_EQ(q.terms[2].text, "kind:fancy");
    EXPECT_TRUE(ParseQuery("manual:").manuals.empty());
}

}  // namespace
}  // namespace quillet
