// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "core/index_entries.h"
#include "core/info_path.h"
#include "library/headings.h"
#include "library/hit_finder.h"
#include "library/manual_reader.h"
#include "library/ranking.h"
#include "library/shown_text.h"
#include "library/sqlite_db.h"
#include "library/tokenizer.h"

namespace quillet {

namespace {

// Bumped whenever the tables or what goes into them change: an older file is rebuilt.
constexpr int kSchemaVersion = 2;

// Text written between two commits of an update, at most, and the longest time a batch
// stays open.
constexpr size_t kBatchBytes = 4u << 20;
constexpr std::chrono::milliseconds kBatchTime(300);

const char* const kSchema = R"sql(
CREATE TABLE manuals(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    path TEXT NOT NULL,
    signature TEXT NOT NULL,  -- each file of the manual with its size and modification time
    position INTEGER NOT NULL,  -- order on the Info path
    readable INTEGER NOT NULL
);
CREATE TABLE nodes(
    id INTEGER PRIMARY KEY,  -- also the node's row in the full-text index
    manual INTEGER NOT NULL,
    seq INTEGER NOT NULL,    -- order in the manual
    name BLOB NOT NULL,      -- as written, for the node jump
    fold TEXT NOT NULL,      -- the shown name in lower case
    title TEXT NOT NULL,     -- the three indexed columns, as indexed
    entries TEXT NOT NULL,   -- the index entries that point here, one a line
    lines TEXT NOT NULL,     -- their lines
    headings TEXT NOT NULL,  -- the section headings of the text, one a line
    body BLOB NOT NULL       -- the shown text after the header line, compressed
);
CREATE INDEX nodes_by_manual ON nodes(manual);
CREATE INDEX nodes_by_fold ON nodes(fold);
CREATE TABLE entries(
    manual INTEGER NOT NULL,  -- the manual whose index holds the entry
    seq INTEGER NOT NULL,
    fold TEXT NOT NULL,
    text TEXT NOT NULL,
    target TEXT NOT NULL,     -- the manual the entry points into
    node BLOB NOT NULL,
    line INTEGER NOT NULL
);
CREATE INDEX entries_by_fold ON entries(fold);
CREATE INDEX entries_by_manual ON entries(manual);
CREATE TABLE probes(path TEXT PRIMARY KEY, signature TEXT NOT NULL, info INTEGER NOT NULL);
CREATE VIRTUAL TABLE fts USING fts5(title, entries, body, headings, content='',
    tokenize='quillet remove_diacritics 2');
)sql";

// --- Stored text: one zstd frame, which records its size.

std::string Compress(ZSTD_CCtx* c, std::string_view text) {
    std::string out(ZSTD_compressBound(text.size()), '\0');
    size_t got = ZSTD_compressCCtx(c, &out[0], out.size(), text.data(), text.size(), -1);
    if (ZSTD_isError(got)) throw DbError(SQLITE_ERROR, "cannot compress a node's text");
    out.resize(got);
    return out;
}

bool Decompress(std::string_view stored, std::string& out) {
    unsigned long long n = ZSTD_getFrameContentSize(stored.data(), stored.size());
    if (n == ZSTD_CONTENTSIZE_ERROR || n == ZSTD_CONTENTSIZE_UNKNOWN || n > (1ull << 31))
        return false;
    out.resize(static_cast<size_t>(n));
    thread_local std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> d(ZSTD_createDCtx(),
                                                                      ZSTD_freeDCtx);
    size_t got = ZSTD_decompressDCtx(d.get(), out.data(), out.size(), stored.data(), stored.size());
    return !ZSTD_isError(got) && got == n;
}

// --- Files and their signatures.

std::string FileSignature(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path + " -\n";
    return path + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "\n";
}

std::string ManualSignature(const InstalledManual& m) {
    std::string s = FileSignature(m.path);
    for (const std::string& sub : m.subFiles) s += FileSignature(sub);
    return s;
}

// The manual a reference's file part names: "(coreutils.info.gz)" is coreutils.
std::string ManualOfFilePart(std::string f) {
    size_t slash = f.rfind('/');
    if (slash != std::string::npos) f = f.substr(slash + 1);
    if (f.size() > 3 && f.compare(f.size() - 3, 3, ".gz") == 0) f.resize(f.size() - 3);
    if (f.size() > 5 && f.compare(f.size() - 5, 5, ".info") == 0) f.resize(f.size() - 5);
    return f;
}

void RemoveDatabaseFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

// Opens the database, made anew when it is missing, of another version or no database.
Database OpenChecked(const std::string& path, bool& rebuilt) {
    for (int attempt = 0;; ++attempt) {
        try {
            Database db(path);
            RegisterTokenizer(db.handle());
            db.Exec("PRAGMA journal_mode=WAL");
            db.Exec("PRAGMA synchronous=NORMAL");
            Statement v = db.Prepare("PRAGMA user_version");
            v.Step();
            int64_t version = v.Int(0);
            v = Statement();
            if (version == kSchemaVersion) return db;
            Statement t = db.Prepare("SELECT count(*) FROM sqlite_master");
            t.Step();
            bool emptyFile = t.Int(0) == 0;
            t = Statement();
            if (!emptyFile) throw DbError(SQLITE_NOTADB, "old version");
            Transaction tr(db);
            db.Exec(kSchema);
            // Fewer, larger merges while manuals are added one transaction at a time.
            db.Exec("INSERT INTO fts(fts, rank) VALUES('automerge', 8)");
            db.Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            tr.Commit();
            rebuilt = true;
            return db;
        } catch (const DbError& e) {
            if (attempt > 0 || !(e.Damaged() || e.what() == std::string("old version"))) throw;
            RemoveDatabaseFiles(path);
            rebuilt = true;
        }
    }
}

}  // namespace

const char* KindName(HitKind kind) {
    switch (kind) {
        case HitKind::Index:
            return "index";
        case HitKind::Node:
            return "node";
        case HitKind::Text:
            return "text";
    }
    return "text";
}

std::string DefaultLibraryFile() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.cache";
    }
    return base + "/Quillet/library.sqlite";
}

namespace {

// --- One manual made ready for the index, before any write.

struct BuiltNode {
    std::string name, fold, title, entries, lines, body, headings;
};
struct BuiltEntry {
    std::string fold, text, target, node;
    int32_t line = 0;
};
struct BuiltManual {
    bool readable = false;
    std::vector<BuiltNode> nodes;
    std::vector<BuiltEntry> entries;
};

BuiltManual BuildManual(const InstalledManual& m, const std::function<bool()>& cancelled) {
    BuiltManual b;
    ManualText t = ReadManual(m.path);
    if (!t.ok) return b;
    b.readable = true;
    // Entries pointing into this manual, by target node.
    std::unordered_map<std::string, std::vector<size_t>> byNode;
    std::vector<bool> isIndex(t.nodes.size(), false);
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const ManualNode& n = t.nodes[i];
        if (!IsIndexNode(n.bytes, n.name)) continue;
        const std::string coding = NodeCoding(n.bytes, t.coding);
        for (IndexEntry& e : IndexEntries(n.bytes)) {
            isIndex[i] = true;
            BuiltEntry be;
            be.text = ShownUtf8(e.text, coding);
            be.fold = EntryKey(be.text);
            be.line = e.line;
            if (!e.target.empty() && e.target[0] == '(' &&
                e.target.find(')') != std::string::npos) {
                size_t close = e.target.find(')');
                be.target = ManualOfFilePart(e.target.substr(1, close - 1));
                be.node = e.target.substr(close + 1);
                if (be.node.empty()) be.node = "Top";
            } else {
                be.target = m.name;
                be.node = e.target;
            }
            if (be.target == m.name) byNode[be.node].push_back(b.entries.size());
            b.entries.push_back(std::move(be));
        }
    }
    b.nodes.reserve(t.nodes.size());
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        if (cancelled()) return b;
        ManualNode& n = t.nodes[i];
        BuiltNode bn;
        bn.title = ShownUtf8(n.name, NodeCoding(n.bytes, t.coding));
        bn.fold = FoldCase(bn.title);
        // An index node's entries are indexed with the nodes they point into, not as text.
        if (!isIndex[i]) {
            std::string shown = ShownUtf8(n.bytes, t.coding);
            size_t start = !shown.empty() && shown[0] == '\n' ? 1 : 0;
            size_t header = shown.find('\n', start);
            if (header != std::string::npos) bn.body = shown.substr(header + 1);
            bn.headings = Headings(bn.body);
        }
        auto it = byNode.find(n.name);
        if (it != byNode.end()) {
            for (size_t k : it->second) {
                if (!bn.entries.empty()) {
                    bn.entries += '\n';
                    bn.lines += ' ';
                }
                bn.entries += b.entries[k].text;
                bn.lines += std::to_string(b.entries[k].line);
            }
        }
        bn.name = std::move(n.name);
        n.bytes = std::string();
        b.nodes.push_back(std::move(bn));
    }
    return b;
}

// --- Writing.

class IndexWriter {
  public:
    explicit IndexWriter(Database& db)
        : db_(db),
          compressor_(ZSTD_createCCtx(), ZSTD_freeCCtx),
          nodesOf_(
              db.Prepare("SELECT id, title, entries, body, headings FROM nodes WHERE manual=?1")),
          unindex_(db.Prepare("INSERT INTO fts(fts, rowid, title, entries, body, headings) "
                              "VALUES('delete', ?1, ?2, ?3, ?4, ?5)")),
          dropNodes_(db.Prepare("DELETE FROM nodes WHERE manual=?1")),
          dropEntries_(db.Prepare("DELETE FROM entries WHERE manual=?1")),
          addNode_(
              db.Prepare("INSERT INTO nodes(manual, seq, name, fold, title, entries, lines, body, "
                         "headings) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")),
          index_(db.Prepare(
              "INSERT INTO fts(rowid, title, entries, body, headings) VALUES(?1, ?2, ?3, ?4, ?5)")),
          addEntry_(db.Prepare("INSERT INTO entries(manual, seq, fold, text, target, node, line) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")) {}

    // The manual's nodes and entries leave the tables and the full-text index.
    void Drop(int64_t manual) {
        std::string body;
        nodesOf_.Bind(1, manual);
        while (nodesOf_.Step()) {
            if (!Decompress(nodesOf_.Text(3), body))
                throw DbError(SQLITE_CORRUPT, "stored text damaged");
            unindex_.Bind(1, nodesOf_.Int(0))
                .Bind(2, nodesOf_.Text(1))
                .Bind(3, nodesOf_.Text(2))
                .Bind(4, body)
                .Bind(5, nodesOf_.Text(4));
            unindex_.Run();
        }
        nodesOf_.Reset();
        dropNodes_.Bind(1, manual);
        dropNodes_.Run();
        dropEntries_.Bind(1, manual);
        dropEntries_.Run();
    }

    // Returns the bytes of text written.
    size_t Write(int64_t manual, const BuiltManual& b) {
        size_t bytes = 0;
        int64_t seq = 0;
        for (const BuiltNode& n : b.nodes) {
            std::string stored = Compress(compressor_.get(), n.body);
            bytes += n.body.size();
            addNode_.Bind(1, manual).Bind(2, seq++).BindBlob(3, n.name).Bind(4, n.fold).Bind(
                5, n.title);
            addNode_.Bind(6, n.entries).Bind(7, n.lines).BindBlob(8, stored).Bind(9, n.headings);
            addNode_.Run();
            int64_t id = sqlite3_last_insert_rowid(db_.handle());
            index_.Bind(1, id)
                .Bind(2, n.title)
                .Bind(3, n.entries)
                .Bind(4, n.body)
                .Bind(5, n.headings);
            index_.Run();
        }
        seq = 0;
        for (const BuiltEntry& e : b.entries) {
            addEntry_.Bind(1, manual).Bind(2, seq++).Bind(3, e.fold).Bind(4, e.text).Bind(5,
                                                                                          e.target);
            addEntry_.BindBlob(6, e.node).Bind(7, static_cast<int64_t>(e.line));
            addEntry_.Run();
        }
        return bytes;
    }

  private:
    Database& db_;
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> compressor_;
    Statement nodesOf_, unindex_, dropNodes_, dropEntries_, addNode_, index_, addEntry_;
};

struct KnownManual {
    int64_t id = 0;
    std::string signature;
    int64_t position = 0;
    bool onPath = false;
};

struct Probe {
    std::string signature;
    bool info = false;
};

std::map<std::string, KnownManual> KnownManuals(Database& db) {
    std::map<std::string, KnownManual> known;
    Statement st = db.Prepare("SELECT id, name, signature, position FROM manuals");
    while (st.Step()) {
        known[std::string(st.Text(1))] =
            KnownManual{st.Int(0), std::string(st.Text(2)), st.Int(3), false};
    }
    return known;
}

std::map<std::string, Probe> KnownProbes(Database& db) {
    std::map<std::string, Probe> probes;
    Statement st = db.Prepare("SELECT path, signature, info FROM probes");
    while (st.Step())
        probes[std::string(st.Text(0))] = Probe{std::string(st.Text(1)), st.Int(2) != 0};
    return probes;
}

// --- Searching.

struct Match {
    int column, phrase;
    uint32_t start, end;
};

size_t LineStart(std::string_view text, size_t at) {
    size_t ls = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    return ls == std::string_view::npos ? 0 : ls + 1;
}

// Where a hit is shown: the line, or two lines together, holding the most of the query's
// terms (then the most in their typed forms; a single line wins a tie, then the first); a line of
// the index entries wins over one of the text, which wins over the name. Sets `column`, `first`
// (the start of the first match shown) and `lines` (1 or 2).
void BestLine(const std::vector<Match>& matches, const std::vector<int>& termOf,
              const std::vector<double>& weightOf, const std::string_view texts[3], int& column,
              uint32_t& first, int& lines) {
    column = -1;
    lines = 1;
    // Terms on a line, then the weights of the forms found (the typed form counts most).
    std::pair<size_t, double> best{0, 0.0};
    using Terms = std::map<int, double>;  // term -> the best weight of its forms here
    auto value = [](const Terms& t) {
        double w = 0;
        for (const auto& [term, weight] : t) w += weight;
        return std::pair<size_t, double>{t.size(), w};
    };
    for (int col : {1, 2, 0}) {
        std::map<size_t, Terms> termsByLine;  // line start -> terms
        std::map<size_t, uint32_t> firstByLine;
        for (const Match& m : matches) {
            if (m.column != col || m.start > texts[col].size()) continue;
            size_t ls = LineStart(texts[col], m.start);
            bool known = m.phrase >= 0 && static_cast<size_t>(m.phrase) < termOf.size();
            int term = known ? termOf[static_cast<size_t>(m.phrase)] : m.phrase;
            double weight = known ? weightOf[static_cast<size_t>(m.phrase)] : 1.0;
            double& w = termsByLine[ls][term];
            w = std::max(w, weight);
            auto it = firstByLine.find(ls);
            if (it == firstByLine.end() || m.start < it->second) firstByLine[ls] = m.start;
        }
        for (auto it = termsByLine.begin(); it != termsByLine.end(); ++it) {
            auto v = value(it->second);
            if (v > best) {
                best = v;
                column = col;
                first = firstByLine[it->first];
                lines = 1;
            }
            // Index entries are one a line: only text lines are shown two together.
            if (col != 2) continue;
            auto next = std::next(it);
            size_t end = texts[col].find('\n', it->first);
            if (next == termsByLine.end() || end == std::string_view::npos ||
                next->first != end + 1)
                continue;
            Terms both = it->second;
            for (const auto& [term, weight] : next->second)
                both[term] = std::max(both[term], weight);
            auto v2 = value(both);
            if (v2.first > best.first) {
                best = v2;
                column = col;
                first = firstByLine[it->first];
                lines = 2;
            }
        }
    }
}

constexpr size_t kLongestSnippet = 240;

// The line (or `lines` lines, joined by a blank) of `text` that holds the byte `hit`,
// with the ranges inside it; `index` is that line's number from 0. A very long line gives
// the part around the hits.
SearchHit LineAround(std::string_view text,
                     const std::vector<std::pair<uint32_t, uint32_t>>& ranges, uint32_t hit,
                     int lines, size_t& index) {
    SearchHit h;
    index = 0;
    size_t first = std::min<size_t>(hit, text.size());
    size_t start = LineStart(text, first);
    size_t end = text.find('\n', first);
    if (end == std::string_view::npos) end = text.size();
    if (lines == 2 && end < text.size()) {
        size_t second = text.find('\n', end + 1);
        end = second == std::string_view::npos ? text.size() : second;
    }
    index = static_cast<size_t>(
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    if (end - start > kLongestSnippet) {
        size_t from = first > start + kLongestSnippet / 3 ? first - kLongestSnippet / 3 : start;
        // Begin at a word, not inside one.
        while (from > start && text[from - 1] != ' ' && first - from < kLongestSnippet / 2) --from;
        while (from > start && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
        size_t to = std::min(end, from + kLongestSnippet);
        while (to < end && text[to] != ' ' && to - from < kLongestSnippet + 40) ++to;
        while (to < end && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
        start = from;
        end = to;
    }
    h.snippet = std::string(text.substr(start, end - start));
    // Two lines read as one: the line feed between them is a blank of the same size.
    std::replace(h.snippet.begin(), h.snippet.end(), '\n', ' ');
    for (const auto& [s, e] : ranges) {
        if (s < start || s >= end) continue;
        h.ranges.emplace_back(static_cast<uint32_t>(s - start),
                              static_cast<uint32_t>(std::min<size_t>(e, end) - start));
    }
    return h;
}

// The line of the `index`th entry in a node's blank-separated list of entry lines.
int32_t EntryLine(std::string_view lines, size_t index) {
    size_t pos = 0;
    for (size_t k = 0; k < index && pos != std::string_view::npos; ++k) {
        pos = lines.find(' ', pos);
        if (pos != std::string_view::npos) ++pos;
    }
    if (pos == std::string_view::npos) return 0;
    return static_cast<int32_t>(std::strtol(
        std::string(lines.substr(pos, lines.find(' ', pos) - pos)).c_str(), nullptr, 10));
}

// The manual a typed word names: its name, or the name before a version
// ("automake" for automake-1.16).
std::string ManualNamed(const std::vector<std::string>& names, const std::string& word) {
    for (const std::string& n : names) {
        if (FoldCase(n) == word) return n;
    }
    for (const std::string& n : names) {
        std::string f = FoldCase(n);
        if (f.size() > word.size() + 1 && f.compare(0, word.size(), word) == 0 &&
            f[word.size()] == '-' && f[word.size() + 1] >= '0' && f[word.size() + 1] <= '9')
            return n;
    }
    return {};
}

// The ways of choosing `k` of `n` terms, in order, at most `most` of them.
std::vector<std::vector<size_t>> Choices(size_t n, size_t k, size_t most) {
    std::vector<std::vector<size_t>> out;
    std::vector<size_t> pick(k);
    for (size_t i = 0; i < k; ++i) pick[i] = i;
    while (out.size() < most) {
        out.push_back(pick);
        size_t i = k;
        while (i > 0 && pick[i - 1] == n - k + i - 1) --i;
        if (i == 0) break;
        ++pick[i - 1];
        for (size_t j = i; j < k; ++j) pick[j] = pick[j - 1] + 1;
    }
    return out;
}

// Fewer words are tried while the results are fewer than this.
constexpr size_t kEnoughAllWords = 10;
// The most term choices one level of fewer words tries.
constexpr size_t kMostChoices = 16;

class Searcher {
  public:
    Searcher(Database& db, const SearchQuery& q, size_t limit) : db_(db), q_(q), limit_(limit) {}

    std::vector<SearchHit> Run() {
        std::vector<std::string> names;
        {
            Statement st = db_.Prepare("SELECT name FROM manuals WHERE readable = 1");
            while (st.Step()) names.emplace_back(st.Text(0));
        }
        plan_ = PlanQuery(q_, [&](const std::string& w) { return ManualNamed(names, w); });
        CountForms();
        for (const std::string& m : q_.manuals) {
            std::string named = ManualNamed(names, FoldCase(m));
            only_.insert(named.empty() ? m : named);
        }
        std::string core = plan_.core != q_.plain ? plan_.core : std::string();
        for (const RankRule& r : kRanking) {
            if (results_.size() >= limit_) break;
            switch (r.rule) {
                case Rule::EntryEquals:
                    if (!q_.prefix) Entries(false, q_.plain);
                    break;
                case Rule::EntryStarts:
                    Entries(true, q_.plain);
                    break;
                case Rule::EntryEqualsWords:
                    wordsRule_ = true;
                    if (!q_.prefix && !core.empty()) Entries(false, core);
                    wordsRule_ = false;
                    break;
                case Rule::NameEquals:
                    if (!q_.prefix) NameEquals(q_.plain);
                    break;
                case Rule::NameEqualsWords:
                    wordsRule_ = true;
                    if (!q_.prefix && !core.empty()) NameEquals(core);
                    wordsRule_ = false;
                    break;
                case Rule::TextHolds:
                    Levels(true);
                    break;
                case Rule::TextHoldsMost:
                    Levels(false);
                    break;
            }
        }
        return std::move(results_);
    }

  private:
    // How many rows hold each form; forms no row holds are left out (the typed one stays,
    // so that a term nothing holds still finds nothing).
    void CountForms() {
        Statement st = db_.Prepare("SELECT doc FROM temp.fts_terms WHERE term = ?1");
        for (PlanTerm& t : plan_.terms) {
            std::vector<TermForm> kept;
            for (size_t k = 0; k < t.forms.size(); ++k) {
                TermForm& f = t.forms[k];
                if (!f.token.empty()) {
                    st.Bind(1, f.token);
                    f.rows = st.Step() ? st.Int(0) : 0;
                    st.Reset();
                    if (f.rows == 0 && k > 0) continue;
                }
                kept.push_back(std::move(f));
            }
            t.forms = std::move(kept);
        }
    }

    bool Allowed(const SearchHit& h) const {
        if (!only_.empty() && !only_.count(h.manual)) return false;
        // The words of a query naming manuals are looked for as entries and names there.
        if (wordsRule_ && !plan_.boosted.empty() && !Boosted(h.manual)) return false;
        return q_.kinds.empty() ||
               std::find(q_.kinds.begin(), q_.kinds.end(), h.kind) != q_.kinds.end();
    }

    bool Add(SearchHit h) {
        if (results_.size() >= limit_) return false;
        if (Allowed(h) && seen_.insert({h.manual, h.node}).second) results_.push_back(std::move(h));
        return results_.size() < limit_;
    }

    bool Boosted(const std::string& manual) const {
        return std::find(plan_.boosted.begin(), plan_.boosted.end(), manual) != plan_.boosted.end();
    }

    // Hits of one rule, the manuals the query names first.
    void AddAll(std::vector<SearchHit>& hits) {
        std::stable_partition(hits.begin(), hits.end(),
                              [&](const SearchHit& h) { return Boosted(h.manual); });
        for (SearchHit& h : hits) {
            if (!Add(std::move(h))) break;
        }
    }

    void Entries(bool starts, const std::string& text) {
        if (text.empty()) return;
        // With a "*" the entry equal to the query counts as starting with it.
        Statement st = db_.Prepare(
            starts ? "SELECT e.target, e.node, e.line, e.text, coalesce(t.path, '') FROM entries e "
                     "JOIN manuals m ON m.id = e.manual LEFT JOIN manuals t ON t.name = e.target "
                     "WHERE e.fold >= ?1 AND e.fold < ?2 AND (?3 OR e.fold <> ?1) ORDER BY "
                     "m.position, e.seq"
                   : "SELECT e.target, e.node, e.line, e.text, coalesce(t.path, '') FROM entries e "
                     "JOIN manuals m ON m.id = e.manual LEFT JOIN manuals t ON t.name = e.target "
                     "WHERE e.fold = ?1 ORDER BY m.position, e.seq");
        std::string high = text + "\xFF";  // above every text that starts with the query
        st.Bind(1, text);
        if (starts) st.Bind(2, high).Bind(3, static_cast<int64_t>(q_.prefix));
        std::vector<SearchHit> hits;
        while (st.Step() && hits.size() < limit_ + seen_.size()) {
            SearchHit h;
            h.manual = std::string(st.Text(0));
            h.node = std::string(st.Text(1));
            h.line = static_cast<int32_t>(st.Int(2));
            h.kind = HitKind::Index;
            h.snippet = std::string(st.Text(3));
            h.file = std::string(st.Text(4));
            h.ranges.emplace_back(0,
                                  static_cast<uint32_t>(std::min(text.size(), h.snippet.size())));
            if (Allowed(h)) hits.push_back(std::move(h));
        }
        AddAll(hits);
    }

    void NameEquals(const std::string& text) {
        Statement st = db_.Prepare(
            "SELECT m.name, n.name, n.title, m.path FROM nodes n JOIN manuals m ON m.id = n.manual "
            "WHERE n.fold = ?1 ORDER BY m.position, n.seq");
        st.Bind(1, text);
        std::vector<SearchHit> hits;
        while (st.Step()) {
            SearchHit h;
            h.manual = std::string(st.Text(0));
            h.node = std::string(st.Text(1));
            h.kind = HitKind::Node;
            h.snippet = std::string(st.Text(2));
            h.file = std::string(st.Text(3));
            h.ranges.emplace_back(0, static_cast<uint32_t>(h.snippet.size()));
            if (Allowed(h)) hits.push_back(std::move(h));
        }
        AddAll(hits);
    }

    struct Row {
        int64_t id;
        double score;
        int64_t position = 0, seq = 0;
    };

    // The ids of a manual's nodes: first and last (they are written together).
    std::pair<int64_t, int64_t> Range(const std::string& manual) {
        Statement st = db_.Prepare(
            "SELECT min(n.id), max(n.id) FROM nodes n JOIN manuals m ON m.id = n.manual WHERE "
            "m.name = ?1");
        st.Bind(1, manual);
        if (!st.Step() || sqlite3_column_type(st.handle(), 0) == SQLITE_NULL) return {1, 0};
        return {st.Int(0), st.Int(1)};
    }

    // The best `need` rows of one search, over the ids of `range` unless `whole`, and every
    // row as good as the last of them (equal scores are put in manual order after).
    void Rows(const MatchText& m, bool whole, std::pair<int64_t, int64_t> range, size_t need,
              std::map<int64_t, Row>& into) {
        Statement st = db_.Prepare(
            whole ? "SELECT rowid, quillet_rank(fts, ?3) AS s FROM fts WHERE fts MATCH ?1 "
                    "ORDER BY s LIMIT ?2"
                  : "SELECT rowid, quillet_rank(fts, ?3) AS s FROM fts WHERE fts MATCH ?1 AND "
                    "rowid BETWEEN ?4 AND ?5 ORDER BY s LIMIT ?2");
        std::vector<Row> rows;
        for (size_t take = need + 16;; take *= 2) {
            rows.clear();
            st.Bind(1, m.fts).Bind(2, static_cast<int64_t>(take)).Bind(3, m.forms);
            if (!whole) st.Bind(4, range.first).Bind(5, range.second);
            while (st.Step()) rows.push_back(Row{st.Int(0), st.Real(1), 0, 0});
            st.Reset();
            if (rows.size() < take || rows.size() <= need ||
                rows.back().score > rows[need - 1].score)
                break;
        }
        for (Row& r : rows) {
            auto it = into.find(r.id);
            if (it == into.end()) {
                into.emplace(r.id, r);
            } else if (r.score < it->second.score) {
                it->second.score = r.score;
            }
        }
    }

    // Nodes holding every term (`all`), else most of them: as many as can be left out
    // while the results are few, down to one term when nothing else was found.
    void Levels(bool all) {
        const size_t n = plan_.terms.size();
        if (n == 0) return;
        if (all) {
            std::vector<size_t> every(n);
            for (size_t i = 0; i < n; ++i) every[i] = i;
            Level({every});
            return;
        }
        for (size_t keep = n - 1; keep >= 1; --keep) {
            if (results_.size() >= limit_) break;
            if (results_.size() >= kEnoughAllWords && keep * 2 < n) break;
            if (!results_.empty() && keep * 2 < n) break;
            Level(Choices(n, keep, kMostChoices));
        }
    }

    void Level(const std::vector<std::vector<size_t>>& choices) {
        if (results_.size() >= limit_) return;
        size_t need = limit_ - results_.size() + seen_.size();  // what is seen already is left out
        if (!q_.kinds.empty()) need *= 4;  // results of other kinds are left out after
        std::vector<std::string> scope(only_.begin(), only_.end());
        std::vector<Row> boosted, rest;
        auto collect = [&](const std::vector<std::string>& manuals, bool whole,
                           std::vector<Row>& out) {
            std::map<int64_t, Row> rows;
            for (const std::vector<size_t>& c : choices) {
                MatchText m = MatchOf(plan_, c);
                if (whole) {
                    Rows(m, true, {}, need, rows);
                } else {
                    for (const std::string& manual : manuals)
                        Rows(m, false, Range(manual), need, rows);
                }
            }
            for (auto& [id, r] : rows) out.push_back(std::move(r));
        };
        if (!plan_.boosted.empty()) {
            std::vector<std::string> b;
            for (const std::string& m : plan_.boosted)
                if (only_.empty() || only_.count(m)) b.push_back(m);
            collect(b, false, boosted);
        }
        collect(scope, scope.empty(), rest);
        Place(boosted);
        Place(rest);
    }

    // Rows in order of score, equal scores in manual order, each made a hit.
    void Place(std::vector<Row>& rows) {
        if (rows.empty() || results_.size() >= limit_) return;
        // The rows that can be placed: as many as are wanted, and those as good as the last.
        size_t need = limit_ - results_.size() + seen_.size();
        if (!q_.kinds.empty()) need *= 4;
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return a.score < b.score; });
        size_t keep = std::min(rows.size(), need);
        while (keep < rows.size() && rows[keep].score == rows[keep - 1].score) ++keep;
        rows.resize(keep);
        Statement where = db_.Prepare(
            "SELECT m.position, n.seq, m.name, n.name, m.path FROM nodes n JOIN manuals m ON m.id "
            "= n.manual WHERE n.id = ?1");
        std::vector<std::pair<Row, SearchHit>> ranked;
        for (Row& r : rows) {
            where.Bind(1, r.id);
            if (where.Step()) {
                r.position = where.Int(0);
                r.seq = where.Int(1);
                SearchHit h;
                h.manual = std::string(where.Text(2));
                h.node = std::string(where.Text(3));
                h.file = std::string(where.Text(4));
                if (!seen_.count({h.manual, h.node}) && (only_.empty() || only_.count(h.manual)))
                    ranked.emplace_back(r, std::move(h));
            }
            where.Reset();
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (a.first.score != b.first.score) return a.first.score < b.first.score;
            if (a.first.position != b.first.position) return a.first.position < b.first.position;
            return a.first.seq < b.first.seq;
        });
        // Every term in every form: where each hit lies.
        std::vector<FormPattern> patterns;
        std::vector<int> termOf;
        std::vector<double> weightOf;
        for (size_t i = 0; i < plan_.terms.size(); ++i) {
            for (const TermForm& f : plan_.terms[i].forms) {
                patterns.push_back(PatternOf(f.text, f.prefix));
                termOf.push_back(static_cast<int>(i));
                weightOf.push_back(f.weight);
            }
        }
        Statement node = db_.Prepare("SELECT title, entries, lines, body FROM nodes WHERE id = ?1");
        std::string body;
        for (auto& [r, h] : ranked) {
            if (results_.size() >= limit_) break;
            node.Bind(1, r.id);
            if (!node.Step()) {
                node.Reset();
                continue;
            }
            std::string title(node.Text(0)), entries(node.Text(1)), lines(node.Text(2));
            if (!Decompress(node.Text(3), body)) body.clear();
            node.Reset();
            std::vector<Match> matches;
            int column = 0;
            for (std::string_view text :
                 {std::string_view(title), std::string_view(entries), std::string_view(body)}) {
                for (const FoundForm& f : FindForms(text, patterns))
                    matches.push_back({column, f.form, f.start, f.end});
                ++column;
            }
            const std::string_view texts[3] = {title, entries, body};
            int shown = 1;
            uint32_t first = 0;
            BestLine(matches, termOf, weightOf, texts, column, first, shown);
            if (column < 0) {
                // The index says the node matches, yet no hit could be placed.
                h.kind = HitKind::Node;
                h.snippet = title;
                Add(std::move(h));
                continue;
            }
            std::vector<std::pair<uint32_t, uint32_t>> ranges;
            for (const Match& m : matches) {
                if (m.column == column) ranges.emplace_back(m.start, m.end);
            }
            std::sort(ranges.begin(), ranges.end());
            size_t lineIndex = 0;
            SearchHit where = LineAround(texts[column], ranges, first, shown, lineIndex);
            h.snippet = std::move(where.snippet);
            h.ranges = std::move(where.ranges);
            if (column == 2) {
                h.kind = HitKind::Text;
                h.line = static_cast<int32_t>(lineIndex) + 2;  // the header is line 1
            } else if (column == 1) {
                h.kind = HitKind::Index;
                h.line = EntryLine(lines, lineIndex);
            } else {
                h.kind = HitKind::Node;
                h.line = 0;
            }
            Add(std::move(h));
        }
    }

    Database& db_;
    const SearchQuery& q_;
    size_t limit_;
    QueryPlan plan_;
    std::set<std::string> only_;  // the manuals a filter names
    bool wordsRule_ = false;      // placing entries or names equal to the words
    std::vector<SearchHit> results_;
    std::set<std::pair<std::string, std::string>> seen_;
};

}  // namespace

struct Library::Impl {
    std::mutex dbMutex;  // the search connection; making the file anew
    Database searchDb;
    uint64_t generation = 0;  // bumped whenever the file is made anew
    bool madeAnew = false;    // since the last update's report
    uint64_t searchGeneration = 0;

    // Opens the checked file for writing; under dbMutex, so that a file made anew is not
    // still open for searching.
    Database OpenForWriting(const std::string& path, bool& rebuilt) {
        std::lock_guard<std::mutex> lock(dbMutex);
        bool made = false;
        Database db = OpenChecked(path, made);
        if (made || madeAnew) {
            madeAnew = false;
            rebuilt = true;
            searchDb.Close();
            ++generation;
        }
        return db;
    }

    void Discard(const std::string& path) {
        std::lock_guard<std::mutex> lock(dbMutex);
        searchDb.Close();
        RemoveDatabaseFiles(path);
        ++generation;
    }

    Database& Searching(const std::string& path) {
        if (!searchDb || searchGeneration != generation) {
            searchDb.Close();
            searchDb = Database(path);
            RegisterTokenizer(searchDb.handle());
            RegisterRanking(searchDb.handle());
            // The index's terms with the number of rows holding each.
            searchDb.Exec("CREATE VIRTUAL TABLE temp.fts_terms USING fts5vocab(main, fts, row)");
            searchGeneration = generation;
        }
        return searchDb;
    }
};

Library::Library(std::string dbPath, std::vector<std::string> folders)
    : dbPath_(std::move(dbPath)), folders_(std::move(folders)), impl_(std::make_unique<Impl>()) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(dbPath_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    try {
        bool made = false;
        impl_->OpenForWriting(dbPath_, made);
        impl_->madeAnew = made;
    } catch (const DbError&) {
        // Reported by the first update.
    }
}

Library::~Library() {
    stopping_ = true;
    Wait();
}

void Library::Cancel() { cancel_ = true; }

bool Library::Cancelled() const { return cancel_ || stopping_; }

void Library::Wait() {
    std::lock_guard<std::mutex> lock(workerMutex_);
    if (worker_.joinable()) worker_.join();
}

void Library::StartUpdate(ProgressFn progress, std::function<void(const UpdateReport&)> done) {
    std::lock_guard<std::mutex> lock(workerMutex_);
    if (running_) return;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    cancel_ = false;
    worker_ = std::thread([this, progress = std::move(progress), done = std::move(done)] {
        UpdateReport r = Update(progress);
        running_ = false;
        if (done) done(r);
    });
}

UpdateReport Library::Update(const ProgressFn& progress) {
    std::lock_guard<std::mutex> lock(updateMutex_);
    UpdateReport report;
    // A search found the file damaged where an update does not look.
    if (damaged_.exchange(false)) impl_->Discard(dbPath_);
    for (int attempt = 0;; ++attempt) {
        report = UpdateReport();
        try {
            bool rebuilt = false;
            Database db = impl_->OpenForWriting(dbPath_, rebuilt);
            report.rebuilt = rebuilt;
            // A large page cache for the index's merges; the log is copied into the file
            // once at the end rather than every few megabytes.
            db.Exec("PRAGMA cache_size=-65536");
            db.Exec("PRAGMA wal_autocheckpoint=0");
            std::map<std::string, KnownManual> known = KnownManuals(db);
            std::map<std::string, Probe> probes = KnownProbes(db);
            std::map<std::string, Probe> newProbes;
            auto isInfo = [&](const std::string& path) {
                std::string sig = FileSignature(path);
                auto it = probes.find(path);
                if (it != probes.end() && it->second.signature == sig) return it->second.info;
                bool info = LooksLikeInfoFile(path);
                newProbes[path] = Probe{sig, info};
                return info;
            };
            std::vector<InstalledManual> manuals = ManualsOnPath(folders_, isInfo);
            report.total = static_cast<int>(manuals.size());

            std::vector<size_t> todo;
            std::vector<std::string> signatures(manuals.size());
            IndexWriter writer(db);
            {
                // Positions, probes and manuals that are gone: one transaction.
                Transaction t(db);
                Statement setPos = db.Prepare("UPDATE manuals SET position=?2 WHERE id=?1");
                for (size_t i = 0; i < manuals.size(); ++i) {
                    signatures[i] = ManualSignature(manuals[i]);
                    auto it = known.find(manuals[i].name);
                    if (it == known.end() || it->second.signature != signatures[i]) {
                        todo.push_back(i);
                    } else if (it->second.position != static_cast<int64_t>(i)) {
                        setPos.Bind(1, it->second.id).Bind(2, static_cast<int64_t>(i));
                        setPos.Run();
                    }
                    if (it != known.end()) it->second.onPath = true;
                }
                Statement drop = db.Prepare("DELETE FROM manuals WHERE id=?1");
                for (const auto& [name, k] : known) {
                    if (k.onPath) continue;
                    writer.Drop(k.id);
                    drop.Bind(1, k.id);
                    drop.Run();
                    ++report.removed;
                }
                Statement probe = db.Prepare(
                    "INSERT OR REPLACE INTO probes(path, signature, info) VALUES(?1, ?2, ?3)");
                for (const auto& [path, p] : newProbes) {
                    probe.Bind(1, path).Bind(2, p.signature).Bind(3, static_cast<int64_t>(p.info));
                    probe.Run();
                }
                t.Commit();
            }

            UpdateProgress at{report.total - static_cast<int>(todo.size()), report.total};
            if (progress) progress(at);
            Statement add = db.Prepare(
                "INSERT INTO manuals(name, path, signature, position, readable) VALUES(?1, ?2, ?3, "
                "?4, ?5)");
            Statement change = db.Prepare(
                "UPDATE manuals SET path=?2, signature=?3, position=?4, readable=?5 WHERE id=?1");
            Statement current = db.Prepare("SELECT id, signature FROM manuals WHERE name=?1");
            // Manuals are committed together a few megabytes at a time: each commit makes
            // a segment of the full-text index that later merges rewrite, so fewer are cheaper.
            // A batch also ends after a fraction of a second, so that searches made during a
            // long first build see the manuals done so far.
            std::unique_ptr<Transaction> batch;
            size_t batchBytes = 0;
            auto batchStart = std::chrono::steady_clock::now();
            for (size_t i : todo) {
                if (Cancelled()) break;
                const InstalledManual& m = manuals[i];
                BuiltManual b = BuildManual(m, [this] { return Cancelled(); });
                if (Cancelled()) break;
                if (!batch) {
                    batch = std::make_unique<Transaction>(db);
                    batchStart = std::chrono::steady_clock::now();
                }
                // Looked up again inside the transaction: another Quillet (the window and
                // quillet-print share the file) may have indexed the manual meanwhile.
                current.Bind(1, m.name);
                bool present = current.Step();
                int64_t id = present ? current.Int(0) : 0;
                bool same = present && current.Text(1) == signatures[i];
                current.Reset();
                if (same) {
                    ++at.done;
                    if (progress) progress(at);
                    continue;
                }
                if (present) {
                    writer.Drop(id);
                    change.Bind(1, id)
                        .Bind(2, m.path)
                        .Bind(3, signatures[i])
                        .Bind(4, static_cast<int64_t>(i));
                    change.Bind(5, static_cast<int64_t>(b.readable));
                    change.Run();
                } else {
                    add.Bind(1, m.name)
                        .Bind(2, m.path)
                        .Bind(3, signatures[i])
                        .Bind(4, static_cast<int64_t>(i));
                    add.Bind(5, static_cast<int64_t>(b.readable));
                    add.Run();
                    id = sqlite3_last_insert_rowid(db.handle());
                }
                batchBytes += writer.Write(id, b);
                if (batchBytes >= kBatchBytes ||
                    std::chrono::steady_clock::now() - batchStart > kBatchTime) {
                    batch->Commit();
                    batch.reset();
                    batchBytes = 0;
                }
                if (b.readable) ++report.indexed;
                ++at.done;
                if (progress) progress(at);
            }
            if (batch) batch->Commit();
            batch.reset();
            db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
            report.cancelled = Cancelled();
            cancel_ = false;
            Statement skipped = db.Prepare("SELECT count(*) FROM manuals WHERE readable = 0");
            skipped.Step();
            report.skipped = static_cast<int>(skipped.Int(0));
            return report;
        } catch (const DbError& e) {
            if (attempt > 0 || !e.Damaged()) {
                report.error = e.what();
                return report;
            }
            impl_->Discard(dbPath_);
        }
    }
}

LibraryCounts Library::Counts() {
    std::lock_guard<std::mutex> lock(impl_->dbMutex);
    LibraryCounts c;
    try {
        Database& db = impl_->Searching(dbPath_);
        Statement st = db.Prepare(
            "SELECT (SELECT count(*) FROM manuals WHERE readable = 1), (SELECT count(*) FROM "
            "nodes), "
            "(SELECT count(*) FROM manuals WHERE readable = 0)");
        if (st.Step()) {
            c.manuals = static_cast<int>(st.Int(0));
            c.nodes = static_cast<int>(st.Int(1));
            c.skipped = static_cast<int>(st.Int(2));
        }
    } catch (const DbError& e) {
        impl_->searchDb.Close();
        if (e.Damaged()) damaged_ = true;
    }
    return c;
}

bool Library::Stale() {
    if (damaged_) return true;
    std::lock_guard<std::mutex> lock(impl_->dbMutex);
    try {
        Database& db = impl_->Searching(dbPath_);
        std::map<std::string, KnownManual> known = KnownManuals(db);
        std::map<std::string, Probe> probes = KnownProbes(db);
        bool unknownProbe = false;
        std::vector<InstalledManual> manuals =
            ManualsOnPath(folders_, [&](const std::string& path) {
                auto it = probes.find(path);
                if (it != probes.end() && it->second.signature == FileSignature(path))
                    return it->second.info;
                unknownProbe = true;
                return false;
            });
        if (unknownProbe || manuals.size() != known.size()) return true;
        for (size_t i = 0; i < manuals.size(); ++i) {
            auto it = known.find(manuals[i].name);
            if (it == known.end() || it->second.signature != ManualSignature(manuals[i]) ||
                it->second.position != static_cast<int64_t>(i)) {
                return true;
            }
        }
        return false;
    } catch (const DbError& e) {
        impl_->searchDb.Close();
        if (e.Damaged()) damaged_ = true;
        return true;
    }
}

std::vector<SearchHit> Library::Search(const std::string& text, size_t limit, bool refresh) {
    if (refresh && !running_ && (damaged_ || Stale())) StartUpdate();
    SearchQuery q = ParseQuery(text);
    if (q.empty() || limit == 0) return {};
    std::lock_guard<std::mutex> lock(impl_->dbMutex);
    try {
        Searcher s(impl_->Searching(dbPath_), q, limit);
        return s.Run();
    } catch (const DbError& e) {
        impl_->searchDb.Close();
        if (e.Damaged()) {
            // The next update makes the file anew; it is only a cache.
            damaged_ = true;
            if (refresh && !running_) StartUpdate();
        }
        return {};
    }
}

}  // namespace quillet
