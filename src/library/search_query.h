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

struct SearchQuery {
    std::vector<QueryTerm> terms;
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
// a "*" at the end of a word or after a phrase's closing quote asks for a prefix.
SearchQuery ParseQuery(std::string_view text);

// ASCII lower case, the comparison of index entries and node names.
std::string FoldCase(std::string_view s);
// An index entry's text as it is compared: folded, without makeinfo's " <N>" suffix for
// repeated entries.
std::string EntryKey(std::string_view entry);

// The ranking, best first. A node is placed by the first rule it meets and listed once;
// within a rule, results are ordered as `within` says.
enum class Rule { EntryEquals, EntryStarts, NameEquals, NameHolds, TextHolds };
enum class HitKind { Index, Node, Text };
struct RankRule {
    Rule rule;
    HitKind kind;
    const char* matches;
    const char* within;
};
inline constexpr RankRule kRanking[] = {
    {Rule::EntryEquals, HitKind::Index, "an index entry equals the query, case aside",
     "manual order on the Info path, then index order"},
    {Rule::EntryStarts, HitKind::Index, "an index entry starts with the query, case aside",
     "manual order on the Info path, then index order"},
    {Rule::NameEquals, HitKind::Node, "the node name equals the query, case aside",
     "manual order on the Info path, then node order"},
    {Rule::NameHolds, HitKind::Node, "the node name holds every word of the query",
     "BM25, then manual order on the Info path"},
    {Rule::TextHolds, HitKind::Text, "the node holds every word: name, index entries or text",
     "BM25 with names weighted 10, entries 5, text 1; then manual order on the Info path"},
};

// The BM25 weights of the index's columns: node name, index entries, text.
inline constexpr double kNameWeight = 10.0;
inline constexpr double kEntryWeight = 5.0;
inline constexpr double kBodyWeight = 1.0;

}  // namespace quillet
