// SPDX-License-Identifier: GPL-3.0-or-later
// What a search query asks for, and the order in which results are ranked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// A word, or a phrase written between double quotes; `prefix` when a "*" ends it.
struct QueryTerm {
    std::string text;
    bool phrase = false;
    bool prefix = false;
};

// Where a result was found in an Info manual, or that it is in a man page (`Man`).
enum class HitKind { Index, Node, Text, Man };

struct SearchQuery {
    std::vector<QueryTerm> terms;
    // "manual:NAME" (or "manual:a,b"): only these manuals; "kind:index" (node, text, man,
    // or a list): only these kinds of result; "man:WORD" is WORD in man pages only;
    // "section:1" (or "section:1,8"): only man pages of these sections (lower case).
    // Empty: all.
    std::vector<std::string> manuals;
    std::vector<HitKind> kinds;
    std::vector<std::string> sections;
    // The terms' text joined by single blanks in ASCII lower case: what index entries and
    // node names are compared with.
    std::string plain;
    // The query ends in "*": entries and names are to start with `plain`, not equal it.
    bool prefix = false;

    bool empty() const { return terms.empty(); }
    // The query in FTS5's syntax: every term quoted, so that nothing the user types
    // (a lone quote, AND, NEAR, a colon, a minus) is taken as an operator.
    std::string Fts() const;
};

// The most terms a query keeps.
constexpr size_t kMostTerms = 32;

// Words are separated by blanks; "..." is a phrase (a quote left open runs to the end);
// a "*" at the end of a word or after a phrase's closing quote asks for a prefix;
// "manual:NAME,...", "kind:KIND,..." and "section:N,..." outside quotes are filters, not
// words.
SearchQuery ParseQuery(std::string_view text);

// The section of a man page's name, "1" of "ls(1)" and "3pm" of "File::Temp(3pm)", in
// lower case; "" for a name without one (an Info manual's).
std::string PageSection(std::string_view name);
// Whether a page of section `section` is in the section a filter names: "1" holds "1" and
// "1ssl", as man's own sections do.
bool InSection(std::string_view section, std::string_view wanted);

// ASCII lower case, the comparison of index entries and node names.
std::string FoldCase(std::string_view s);
// An index entry's text as it is compared: folded, without makeinfo's " <N>" suffix for
// repeated entries.
std::string EntryKey(std::string_view entry);

// The ranking, best first. A node is placed by the first rule it meets and listed once;
// within a rule, results are ordered as `within` says. "The words" are the query's
// words less question words and the manual names it opens or ends with; the manuals
// so named come first within every rule.
enum class Rule {
    PageEquals,
    EntryEquals,
    EntryStarts,
    EntryEqualsWords,
    NameEquals,
    NameEqualsWords,
    TextHolds,
    TextHoldsMost
};
struct RankRule {
    Rule rule;
    HitKind kind;
    const char* matches;
    const char* within;
};
inline constexpr RankRule kRanking[] = {
    {Rule::PageEquals, HitKind::Man, "a man page's name equals the query, case aside",
     "man path order, then sections in man's order (1, 8, 3, 2, 5 ...)"},
    {Rule::EntryEquals, HitKind::Index, "an index entry equals the query, case aside",
     "manual order on the Info path, then index order"},
    {Rule::EntryStarts, HitKind::Index, "an index entry starts with the query, case aside",
     "manual order on the Info path, then index order"},
    {Rule::EntryEqualsWords, HitKind::Index, "an index entry equals the words, case aside",
     "manual order on the Info path, then index order"},
    {Rule::NameEquals, HitKind::Node, "the node name equals the query, case aside",
     "manual order on the Info path, then node order"},
    {Rule::NameEqualsWords, HitKind::Node, "the node name equals the words, case aside",
     "manual order on the Info path, then node order"},
    {Rule::TextHolds, HitKind::Text,
     "the node holds every word (as typed, inflected or a synonym): name, entries or text",
     "score: BM25 over name, entries, text and its headings (weights 5, 4, 1, 3) with forms other "
     "than the "
     "typed one counting less, plus words close together, plus a name of just the words; "
     "then manual order on the Info path; the manuals' nodes before man pages' sections"},
    {Rule::TextHoldsMost, HitKind::Text,
     "the node holds most of the words (any one when nothing holds more)",
     "more words first, then the score"},
};

// The BM25 weights of the index's columns: node name, index entries, text, headings.
inline constexpr double kNameWeight = 5.0;
inline constexpr double kEntryWeight = 4.0;
inline constexpr double kBodyWeight = 1.0;
inline constexpr double kHeadingWeight = 3.0;  // the text's section headings

}  // namespace quillet
