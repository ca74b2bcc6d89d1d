// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/synonyms.h"

#include <algorithm>
#include <map>
#include <set>

namespace quillet {

namespace {

// Answers three lookups for widening a query: whether a word carries no meaning for the search,
// which other terms stand for it, and which inflected forms to try. The first two read fixed
// tables, turned into a set and a map on first use. WordForms works by spelling rules alone, with
// no dictionary, so it also yields forms that are not English words. The lookups are independent,
// and the caller must pass lower case.
const char* const kStopWords[] = {
    "a",      "about", "an",   "and",  "any",   "are", "as",    "at",   "be",    "can",
    "could",  "do",    "does", "for",  "from",  "get", "how",   "i",    "if",    "in",
    "into",   "is",    "it",   "its",  "me",    "my",  "of",    "on",   "or",    "please",
    "should", "show",  "so",   "some", "that",  "the", "their", "them", "then",  "there",
    "these",  "this",  "to",   "want", "way",   "we",  "what",  "when", "where", "which",
    "who",    "why",   "will", "with", "would", "you", "your",  "mean", "means", "using",
};

// Each line: a word as typed, then what manuals write for it.
const std::vector<std::vector<std::string>> kSynonyms = {
    {"column", "field"},
    {"columns", "fields"},
    {"whitespace", "white space", "blank"},
    {"spaces", "blanks", "white space"},
    {"website", "web site"},
    {"folder", "directory"},
    {"folders", "directories"},
    {"delete", "remove"},
    {"remove", "delete"},
    {"stderr", "standard error"},
    {"stdout", "standard output"},
    {"stdin", "standard input"},
    {"regex", "regular expression", "regexp"},
    {"regexp", "regular expression"},
    {"symlink", "symbolic link"},
    {"symlinks", "symbolic links"},
    {"lowercase", "lower case"},
    {"uppercase", "upper case"},
    {"resume", "continue"},
    {"unzip", "decompress", "uncompress"},
    {"timestamp", "modification time", "time stamp"},
    {"bigger", "larger", "size"},
    {"smaller", "size"},
    {"megabytes", "size"},
    {"duplicate", "repeated"},
    {"duplicates", "repeated"},
    {"keep", "preserve"},
    {"rename", "move"},
    {"variable", "parameter"},
    {"backwards", "reverse"},
    {"numerically", "numeric"},
    {"modified", "modification", "mtime"},
};

bool IsAsciiWord(const std::string& w) {
    return !w.empty() &&
           std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool EndsWith(const std::string& s, const char* p) {
    std::string_view v(p);
    // Asks for at least two letters before the ending, so that short words are not cut to a stump:
    // "sing" has 4 letters, not more than 3 + 1, and does not count as ending in "ing", while
    // "going" does.
    return s.size() > v.size() + 1 && s.compare(s.size() - v.size(), v.size(), v) == 0;
}

std::string Cut(const std::string& s, size_t n) { return s.substr(0, s.size() - n); }

}  // namespace

bool IsStopWord(std::string_view word) {
    static const std::set<std::string_view> words(std::begin(kStopWords), std::end(kStopWords));
    return words.count(word) != 0;
}

const std::vector<std::string>& SynonymsOf(std::string_view word) {
    static const std::map<std::string, std::vector<std::string>, std::less<>> table = [] {
        std::map<std::string, std::vector<std::string>, std::less<>> t;
        // Synonyms go one way: "column" leads to "field", but "field" has no entry unless a line
        // starts with it. A second line for the same first word would replace the earlier one.
        for (const auto& line : kSynonyms) t[line[0]].assign(line.begin() + 1, line.end());
        return t;
    }();
    // Static because the function returns a reference, which must stay valid for a word without
    // synonyms too.
    static const std::vector<std::string> none;
    auto it = table.find(word);
    return it == table.end() ? none : it->second;
}

std::vector<std::string> WordForms(const std::string& w) {
    std::vector<std::string> out{w};
    if (!IsAsciiWord(w) || w.size() < 3) return out;
    // The word's bare forms first, then each one's inflections.
    std::vector<std::string> bases{w};
    if (EndsWith(w, "ies")) bases.push_back(Cut(w, 3) + "y");
    if (EndsWith(w, "ied")) bases.push_back(Cut(w, 3) + "y");
    if (EndsWith(w, "sses") || EndsWith(w, "xes") || EndsWith(w, "zes") || EndsWith(w, "ches") ||
        EndsWith(w, "shes"))
        bases.push_back(Cut(w, 2));
    // The rules overlap on purpose of coverage: "classes" gives "class" by the rule above and
    // "classe" by this one, and both are kept.
    if (EndsWith(w, "s") && !EndsWith(w, "ss")) bases.push_back(Cut(w, 1));
    if (EndsWith(w, "ing")) {
        bases.push_back(Cut(w, 3));
        // The spelling does not show whether an e was dropped, so both stems are taken: "making"
        // gives "mak" and "make".
        bases.push_back(Cut(w, 3) + "e");
    }
    if (EndsWith(w, "ed")) {
        bases.push_back(Cut(w, 2));
        bases.push_back(Cut(w, 1));
    }
    auto add = [&](std::string f) {
        // Different bases often lead to the same form, so repeats are skipped; the order of first
        // finding is kept, with the word itself in front.
        if (f.size() >= 2 && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    };
    for (const std::string& b : bases) {
        add(b);
        // From "copies" the base "copy" adds "copied" here and "copying" further down, along with
        // the misspelt "copys" and "copyed", since a final y also passes the general branch.
        if (b.back() == 'y') {
            add(b.substr(0, b.size() - 1) + "ies");
            add(b.substr(0, b.size() - 1) + "ied");
        }
        if (b.back() == 'e') {
            add(b + "s");
            add(b + "d");
            add(b.substr(0, b.size() - 1) + "ing");
        } else if (b.back() != 's') {
            add(b + "s");
            add(b + "ing");
            add(b + "ed");
        }
        if (b.back() == 's' || b.back() == 'x' || b.back() == 'h') add(b + "es");
    }
    return out;
}

}  // namespace quillet
