// SPDX-License-Identifier: GPL-3.0-or-later
// How a question becomes full-text searches, and how their rows are scored: each word
// with its inflections and synonyms, question words dropped, a manual's name taken as a
// preference for that manual, and a score that puts exact forms, phrases and words
// close together above scattered, stemmed ones.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/search_query.h"

namespace quillet {

// One way a term is found: an FTS5 phrase (quoted, with "*" for a prefix) and how much
// a hit on it counts (1 for the form typed).
struct TermForm {
    std::string fts;
    std::string text;  // as typed or made, unquoted
    bool prefix = false;
    double weight = 1.0;
    std::string token;      // the one token of the index it is, "" for a phrase or prefix
    int64_t rows = -1;      // how many manuals' nodes hold it, -1 when not known
    int64_t pageRows = -1;  // how many man pages' sections hold it, -1 when not known
    // In the man pages' table when it differs from `fts` there: a prefix bounded by the
    // pages' own vocabulary ("" when `fts` serves both).
    std::string pageFts = {};
    // A bounded prefix is the terms it stands for, one phrase each: the rows holding each
    // (none when FTS5 expands the prefix itself), in `fts` and in `pageFts`.
    std::vector<int64_t> expanded = {}, pageExpanded = {};
};

struct PlanTerm {
    std::string text;  // as compared with entries and names: ASCII lower case
    std::vector<TermForm> forms;
};

struct QueryPlan {
    std::vector<PlanTerm> terms;       // the words that count, in the order typed
    std::vector<std::string> boosted;  // the manuals the query names
    std::string core;                  // the terms' texts joined by blanks
};

// Weights of a hit on a form that is not the one typed.
inline constexpr double kInflectionWeight = 0.7;
inline constexpr double kSynonymWeight = 0.8;

// `manualNamed` gives the installed manual a word names ("automake" names automake-1.16),
// "" when none. A name counts as a preference when it opens or ends a query of other
// words too; question and stop words count only when the query has nothing else.
QueryPlan PlanQuery(const SearchQuery& q,
                    const std::function<std::string(const std::string&)>& manualNamed);

// An FTS5 query holding every one of the chosen terms (each in any of its forms), and the
// argument quillet_rank is given for it, with the row counts of the manuals' table or,
// with `pages`, of the man pages' one.
struct MatchText {
    std::string fts;
    std::string forms;  // per phrase of `fts`, in order: "TERM WEIGHT ROWS "
    size_t phrases = 0;
    size_t prefixes = 0;  // of the phrases
    int64_t rows = -1;    // rows matching at most, -1 when not known
};
MatchText MatchOf(const QueryPlan& plan, const std::vector<size_t>& chosen, bool pages = false);

// The scoring of rows: quillet_rank(fts, forms) is lower for better rows, like bm25().
void RegisterRanking(sqlite3* db);

}  // namespace quillet
