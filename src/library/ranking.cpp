// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ranking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "library/sqlite_db.h"
#include "library/synonyms.h"
#include "library/tokenizer.h"

namespace quillet {

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// The index's one token for a word of ASCII letters and digits, "" for anything else.
std::string Token(const std::string& w) {
    for (char c : w)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return {};
    return w;
}

// A typed word without the punctuation a question puts around it: "mean?" is "mean",
// "file's" is "file".
std::string Bare(std::string w) {
    while (!w.empty() && std::string_view("?!.,;:").find(w.back()) != std::string_view::npos)
        w.pop_back();
    if (w.size() > 2 && (w.compare(w.size() - 2, 2, "'s") == 0)) w.resize(w.size() - 2);
    return w;
}

}  // namespace

QueryPlan PlanQuery(const SearchQuery& q,
                    const std::function<std::string(const std::string&)>& manualNamed) {
    struct Typed {
        std::string text;  // folded
        const QueryTerm* term;
        bool stop = false;
        std::string manual;
    };
    std::vector<Typed> typed;
    for (const QueryTerm& t : q.terms) {
        Typed x{FoldCase(t.phrase || !SymbolToken(t.text).empty() ? t.text : Bare(t.text)),
                &t,
                false,
                {}};
        if (x.text.empty()) continue;
        bool word = !t.phrase && !t.prefix;
        x.stop = word && IsStopWord(x.text);
        if (word && manualNamed) x.manual = manualNamed(x.text);
        typed.push_back(std::move(x));
    }
    size_t content = 0;
    for (const Typed& x : typed) content += x.stop ? 0 : 1;
    // A manual's name at either end of a question of other words says where to look.
    std::vector<size_t> ends;
    if (content >= 2) {
        for (size_t i = 0; i < typed.size(); ++i) {
            if (!typed[i].stop) {
                ends.push_back(i);
                break;
            }
        }
        for (size_t i = typed.size(); i-- > 0;) {
            if (!typed[i].stop) {
                if (ends.empty() || ends[0] != i) ends.push_back(i);
                break;
            }
        }
    }
    QueryPlan plan;
    std::vector<bool> dropped(typed.size(), false);
    size_t remaining = content;
    for (size_t i : ends) {
        // A query of nothing but manual names keeps the last one as a word.
        if (typed[i].manual.empty() || remaining <= 1) continue;
        dropped[i] = true;
        --remaining;
        if (std::find(plan.boosted.begin(), plan.boosted.end(), typed[i].manual) ==
            plan.boosted.end())
            plan.boosted.push_back(typed[i].manual);
    }
    for (size_t i = 0; i < typed.size(); ++i) {
        const Typed& x = typed[i];
        if (dropped[i] || (x.stop && content > 0)) continue;
        PlanTerm p;
        p.text = x.text;
        const QueryTerm& t = *x.term;
        bool joined = false;
        std::string symbol = t.phrase ? "" : SymbolToken(x.text, &joined);
        if (t.prefix) {
            p.forms.push_back({Quoted(t.text) + "*", t.text, true, 1.0, {}, -1, -1});
        } else if (t.phrase || (!symbol.empty() && !joined)) {
            p.forms.push_back(
                {Quoted(t.text), t.text, false, 1.0, t.phrase ? std::string() : symbol, -1, -1});
        } else if (joined) {
            // back-references: as written, and run together as the index also keeps it.
            p.forms.push_back({Quoted(x.text), x.text, false, 1.0, {}, -1, -1});
            for (const std::string& f : WordForms(symbol))
                p.forms.push_back(
                    {Quoted(f), f, false, f == symbol ? 1.0 : kInflectionWeight, f, -1, -1});
        } else {
            std::vector<std::string> forms = WordForms(x.text);
            for (size_t k = 0; k < forms.size(); ++k)
                p.forms.push_back({Quoted(forms[k]), forms[k], false,
                                   k == 0 ? 1.0 : kInflectionWeight, Token(forms[k]), -1, -1});
            for (const std::string& s : SynonymsOf(x.text))
                p.forms.push_back({Quoted(s), s, false, kSynonymWeight, Token(s), -1, -1});
        }
        if (!plan.core.empty()) plan.core += ' ';
        plan.core += p.text;
        plan.terms.push_back(std::move(p));
    }
    return plan;
}

MatchText MatchOf(const QueryPlan& plan, const std::vector<size_t>& chosen, bool pages) {
    MatchText m;
    for (size_t i : chosen) {
        const PlanTerm& t = plan.terms[i];
        if (!m.fts.empty()) m.fts += " AND ";
        m.fts += "(";
        int64_t holding = 0;  // rows holding the term at most, -1 when not known
        for (size_t k = 0; k < t.forms.size(); ++k) {
            const TermForm& f = t.forms[k];
            const bool own = pages && !f.pageFts.empty();
            if (k) m.fts += " OR ";
            m.fts += own ? f.pageFts : f.fts;
            ++m.phrases;
            if (f.prefix) ++m.prefixes;
            const int64_t rows = pages ? f.pageRows : f.rows;
            holding = holding < 0 || rows < 0 ? -1 : holding + rows;
            const std::string term = std::to_string(i) + " " + std::to_string(f.weight) + " ";
            const std::vector<int64_t>& each = own ? f.pageExpanded : f.expanded;
            if (each.empty()) m.forms += term + std::to_string(rows) + " ";
            // The terms a bounded prefix stands for are one term of the query, their rows
            // known: the ranking counts none of them again.
            for (int64_t n : each) m.forms += term + std::to_string(n) + " ";
        }
        m.fts += ")";
        // Every term is required: no more rows match than hold the rarest one.
        if (holding >= 0 && (m.rows < 0 || holding < m.rows)) m.rows = holding;
    }
    return m;
}

namespace {

// Per column: node name, index entries, text, section headings.
constexpr int kColumns = 4;
constexpr double kColumnWeight[kColumns] = {kNameWeight, kEntryWeight, kBodyWeight, kHeadingWeight};
// Length normalisation, softer for entries and text: a long reference node holds its
// words among many others without being less about them.
constexpr double kLengthB[kColumns] = {0.75, 0.4, 0.3, 0.5};
// How much words close together count in each column.
constexpr double kNearWeight[kColumns] = {0.5, 0.5, 1.0, 1.0};
constexpr double kK1 = 1.2;
// Every word side by side counts this many times the words' weights.
constexpr double kNearness = 6.0;

// What quillet_rank works out once for a statement.
struct Scoring {
    std::vector<int> termOf;       // per phrase
    std::vector<double> weightOf;  // per phrase
    std::vector<int64_t> rowsOf;   // per phrase, -1 when not known
    std::vector<double> idf;       // per term
    int terms = 0;
    double idfSum = 0;
    double average[kColumns] = {1, 1, 1, 1};  // tokens per row in each column
};

// Rows a phrase of unknown frequency (a prefix, a phrase of words) is counted in, at
// most: counting stops there, as counting every row of "a*" costs more than ranking.
constexpr int64_t kMostCounted = 2000;

int CountRow(const Fts5ExtensionApi*, Fts5Context*, void* count) {
    return ++*static_cast<int64_t*>(count) >= kMostCounted ? SQLITE_DONE : SQLITE_OK;
}

Scoring* Prepare(const Fts5ExtensionApi* api, Fts5Context* fts, const char* forms) {
    auto s = std::make_unique<Scoring>();
    int phrases = api->xPhraseCount(fts);
    const char* p = forms ? forms : "";
    std::vector<int> ids;
    for (int i = 0; i < phrases; ++i) {
        char* end = nullptr;
        long term = std::strtol(p, &end, 10);
        if (end == p) term = i;
        p = end;
        double w = std::strtod(p, &end);
        if (end == p) w = 1.0;
        p = end;
        long long rows = std::strtoll(p, &end, 10);
        if (end == p) rows = -1;
        p = end;
        s->rowsOf.push_back(rows);
        s->termOf.push_back(static_cast<int>(term));
        s->weightOf.push_back(w);
    }
    // Terms numbered from 0 in their order of first appearance.
    std::vector<int> seen;
    for (int& t : s->termOf) {
        auto it = std::find(seen.begin(), seen.end(), t);
        if (it == seen.end()) {
            seen.push_back(t);
            t = static_cast<int>(seen.size() - 1);
        } else {
            t = static_cast<int>(it - seen.begin());
        }
    }
    s->terms = static_cast<int>(seen.size());
    sqlite3_int64 rows = 0;
    api->xRowCount(fts, &rows);
    rows = std::max<sqlite3_int64>(rows, 1);
    for (int c = 0; c < kColumns; ++c) {
        sqlite3_int64 total = 0;
        api->xColumnTotalSize(fts, c, &total);
        s->average[c] = std::max(1.0, static_cast<double>(total) / static_cast<double>(rows));
    }
    std::vector<int64_t> df(static_cast<size_t>(s->terms), 0);
    for (int i = 0; i < phrases; ++i) {
        int64_t n = s->rowsOf[static_cast<size_t>(i)];
        if (n < 0) {
            n = 0;
            api->xQueryPhrase(fts, i, &n, CountRow);
        }
        auto& d = df[static_cast<size_t>(s->termOf[static_cast<size_t>(i)])];
        d = std::max(d, n);
    }
    for (int64_t d : df) {
        double n = static_cast<double>(rows), f = static_cast<double>(d);
        double idf = std::log(1.0 + (n - f + 0.5) / (f + 0.5));
        s->idf.push_back(idf);
        s->idfSum += idf;
    }
    return s.release();
}

// The fewest positions of one column that hold every term; 0 when some term is missing.
int Window(std::vector<std::pair<int, int>>& hits, int terms) {
    std::sort(hits.begin(), hits.end());
    std::vector<int> count(static_cast<size_t>(terms), 0);
    int have = 0, best = 0;
    size_t from = 0;
    for (size_t to = 0; to < hits.size(); ++to) {
        if (count[static_cast<size_t>(hits[to].second)]++ == 0) ++have;
        while (have == terms) {
            int span = hits[to].first - hits[from].first + 1;
            if (best == 0 || span < best) best = span;
            if (--count[static_cast<size_t>(hits[from].second)] == 0) --have;
            ++from;
        }
    }
    return best;
}

void RankFunction(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* ctx, int nVal,
                  sqlite3_value** vals) {
    auto* s = static_cast<Scoring*>(api->xGetAuxdata(fts, 0));
    if (!s) {
        s = Prepare(api, fts,
                    nVal > 0 ? reinterpret_cast<const char*>(sqlite3_value_text(vals[0])) : "");
        if (api->xSetAuxdata(fts, s, [](void* p) { delete static_cast<Scoring*>(p); }) !=
            SQLITE_OK) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const size_t terms = static_cast<size_t>(s->terms);
    std::vector<double> tf(kColumns * terms, 0.0);
    std::vector<std::pair<int, int>> hits[kColumns];  // position, term
    int count = 0;
    if (api->xInstCount(fts, &count) != SQLITE_OK) return;
    for (int i = 0; i < count; ++i) {
        int phrase = 0, col = 0, off = 0;
        if (api->xInst(fts, i, &phrase, &col, &off) != SQLITE_OK || col < 0 || col >= kColumns ||
            phrase < 0 || static_cast<size_t>(phrase) >= s->termOf.size())
            continue;
        int term = s->termOf[static_cast<size_t>(phrase)];
        tf[static_cast<size_t>(col) * terms + static_cast<size_t>(term)] +=
            s->weightOf[static_cast<size_t>(phrase)];
        hits[col].emplace_back(off, term);
    }
    double score = 0;
    int length[kColumns] = {0, 0, 0, 0};
    for (int c = 0; c < kColumns; ++c) api->xColumnSize(fts, c, &length[c]);
    for (size_t t = 0; t < terms; ++t) {
        for (int c = 0; c < kColumns; ++c) {
            double f = tf[static_cast<size_t>(c) * terms + t];
            if (f <= 0) continue;
            double norm = 1.0 - kLengthB[c] + kLengthB[c] * length[c] / s->average[c];
            score += s->idf[t] * kColumnWeight[c] * f * (kK1 + 1) / (f + kK1 * norm);
        }
    }
    // Words side by side (a phrase) or close together count for much more than apart.
    if (terms >= 2) {
        double best = 0;
        for (int c = 0; c < kColumns; ++c) {
            int span = Window(hits[c], s->terms);
            if (span > 0) best = std::max(best, kNearWeight[c] * static_cast<double>(terms) / span);
        }
        score += s->idfSum * kNearness * best;
    }
    // A node named by just the words of the query.
    bool allInName = true;
    for (size_t t = 0; t < terms; ++t) allInName = allInName && tf[t] > 0;
    if (allInName) score += s->idfSum * (length[0] <= s->terms + 1 ? 4.0 : 2.0);
    sqlite3_result_double(ctx, -score);
}

}  // namespace

void RegisterRanking(sqlite3* db) {
    fts5_api* api = Fts5Api(db);
    if (api) api->xCreateFunction(api, "quillet_rank", nullptr, RankFunction, nullptr);
}

}  // namespace quillet
