// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/search_query.h"

#include <algorithm>

namespace quillet {

namespace {

// Turns the typed query into a SearchQuery, and holds the text comparisons that go with it.
// ParseQuery walks the text once, taking a quoted phrase or a word at a time; a word is offered to
// Filter first and becomes a term only when it is no filter. The folded `plain` text and the
// query's `prefix` are made from the finished terms, and Fts writes the same terms as an FTS5
// expression. FoldCase underlies the comparisons, so entries, section names and queries are folded
// alike.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An FTS5 string writes a quote inside it as two. ParseQuery ends words and phrases at a quote, so
// its own terms hold none; the doubling matters for a term's text set in another way.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Empty items are dropped: "a,,b" gives a and b. The last item has no comma after it, so the
// list's end stands in for one, and `at` then passes the size and ends the loop.
std::vector<std::string> Split(std::string_view list) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string_view::npos) comma = list.size();
        if (comma > at) out.emplace_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// "manual:a,b" and "kind:index,node" go into the query's filters.
bool Filter(const std::string& word, SearchQuery& q) {
    // The folded copy is only for recognising the filter's name. The size checks leave a bare
    // "manual:" as an ordinary word.
    std::string folded = FoldCase(word);
    if (folded.rfind("manual:", 0) == 0 && folded.size() > 7) {
        // Cut from the word as typed, so a manual's name keeps its case, while kinds and sections
        // are taken from the folded copy.
        for (std::string& m : Split(std::string_view(word).substr(7))) q.manuals.push_back(m);
        return true;
    }
    if (folded.rfind("kind:", 0) == 0 && folded.size() > 5) {
        for (const std::string& k : Split(std::string_view(folded).substr(5))) {
            if (k == "index" || k == "entry")
                q.kinds.push_back(HitKind::Index);
            else if (k == "node" || k == "name")
                q.kinds.push_back(HitKind::Node);
            else if (k == "text")
                q.kinds.push_back(HitKind::Text);
            else if (k == "man")
                q.kinds.push_back(HitKind::Man);
            else
                return false;  // not a kind: an ordinary word
        }
        return true;
    }
    if (folded.rfind("section:", 0) == 0 && folded.size() > 8) {
        for (std::string& n : Split(std::string_view(folded).substr(8))) q.sections.push_back(n);
        return true;
    }
    return false;
}

}  // namespace

// Takes what stands between the last "(" and a closing ")" at the very end. For "ls(1)" `open` is
// 2 and one character is taken, "1". A name with nothing before the bracket or nothing inside it
// gives "".
std::string PageSection(std::string_view name) {
    if (name.size() < 3 || name.back() != ')') return std::string();
    const size_t open = name.rfind('(');
    if (open == std::string_view::npos || open == 0 || open + 2 >= name.size())
        return std::string();
    return FoldCase(name.substr(open + 1, name.size() - open - 2));
}

// An empty `wanted` would be a prefix of every section, so it is made to match none.
bool InSection(std::string_view section, std::string_view wanted) {
    return !wanted.empty() && section.substr(0, wanted.size()) == wanted;
}

// Only A to Z change, whatever the locale, and the length stays the same, so an offset found in
// the folded text holds in the original, as Filter needs.
std::string FoldCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string EntryKey(std::string_view entry) {
    // "foo <2>" is the second entry "foo".
    if (!entry.empty() && entry.back() == '>') {
        size_t open = entry.rfind(" <");
        // At least one digit must stand between the brackets. An entry ending in empty brackets,
        // or in a word within brackets, keeps them as part of its text.
        if (open != std::string_view::npos && open + 3 < entry.size()) {
            bool digits = true;
            for (size_t i = open + 2; i + 1 < entry.size(); ++i)
                digits = digits && entry[i] >= '0' && entry[i] <= '9';
            if (digits) entry = entry.substr(0, open);
        }
    }
    return FoldCase(entry);
}

SearchQuery ParseQuery(std::string_view s) {
    SearchQuery q;
    size_t i = 0;
    while (i < s.size()) {
        if (IsBlank(s[i])) {
            ++i;
            continue;
        }
        QueryTerm t;
        if (s[i] == '"') {
            size_t close = s.find('"', i + 1);
            // With the quote left open, `i` ends one past the size, which is why it is compared
            // again before looking for the "*".
            if (close == std::string_view::npos) close = s.size();
            std::string_view inner = s.substr(i + 1, close - i - 1);
            // The phrase's words with single blanks between them.
            for (size_t k = 0; k < inner.size(); ++k) {
                if (IsBlank(inner[k])) {
                    if (!t.text.empty() && t.text.back() != ' ') t.text += ' ';
                } else {
                    t.text += inner[k];
                }
            }
            while (!t.text.empty() && t.text.back() == ' ') t.text.pop_back();
            t.phrase = true;
            i = close + 1;
            if (i < s.size() && s[i] == '*') {
                t.prefix = true;
                ++i;
            }
        } else {
            size_t end = i;
            while (end < s.size() && !IsBlank(s[end]) && s[end] != '"') ++end;
            t.text = std::string(s.substr(i, end - i));
            i = end;
            // The stars go before the filters are tried, and a word of stars alone becomes empty
            // and is dropped below.
            while (!t.text.empty() && t.text.back() == '*') {
                t.text.pop_back();
                t.prefix = true;
            }
        }
        // A quoted "kind:index" is searched for as text, since phrases skip both this test and the
        // next.
        if (!t.phrase && Filter(t.text, q)) continue;
        if (!t.phrase && t.text.size() > 4 && FoldCase(t.text.substr(0, 4)) == "man:") {
            // "man:ls" is the word ls, looked for in man pages.
            t.text.erase(0, 4);
            if (std::find(q.kinds.begin(), q.kinds.end(), HitKind::Man) == q.kinds.end())
                q.kinds.push_back(HitKind::Man);
        }
        if (!t.text.empty()) q.terms.push_back(std::move(t));
        // A pasted page is not a query: the words after the first many are left out, so
        // that one search stays quick.
        if (q.terms.size() == kMostTerms) break;
    }
    for (const QueryTerm& t : q.terms) {
        if (!q.plain.empty()) q.plain += ' ';
        q.plain += FoldCase(t.text);
    }
    // Only the last term decides: "foo* bar" leaves this false, though Fts still asks for the
    // prefix foo.
    q.prefix = !q.terms.empty() && q.terms.back().prefix;
    return q;
}

// Terms side by side are an implicit AND in FTS5. The star stays outside the quotes, since inside
// them it would be text and not a prefix mark: foo* bar becomes "foo"* "bar". Without terms the
// result is empty.
std::string SearchQuery::Fts() const {
    std::string out;
    for (const QueryTerm& t : terms) {
        if (!out.empty()) out += ' ';
        out += Quoted(t.text);
        if (t.prefix) out += '*';
    }
    return out;
}

}  // namespace quillet
