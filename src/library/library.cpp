// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/index_entries.h"
#include "core/info_path.h"
#include "library/built_manual.h"
#include "library/file_digest.h"
#include "library/headings.h"
#include "library/hit_finder.h"
#include "library/hit_placement.h"
#include "library/index_identity.h"
#include "library/man_index.h"
#include "library/manual_reader.h"
#include "library/preparation_queue.h"
#include "library/ranking.h"
#include "library/shown_text.h"
#include "library/sqlite_db.h"
#include "library/tokenizer.h"
#include "library/update_lock.h"
#include "man/page_files.h"

namespace quillet {

namespace {

// Bumped whenever the tables or what goes into them change: an older file is rebuilt.
constexpr int kSchemaVersion = 9;

// The longest node text a record may state: a record stating more is damaged.
constexpr uint64_t kLongestStoredText = 1ull << 30;

// Text written between two commits of an update, at most, and the longest time a batch
// stays open. Text made ready ahead of the writer, at most (a larger document is made
// ready alone).
constexpr size_t kBatchBytes = 4u << 20;
constexpr std::chrono::milliseconds kBatchTime(300);
constexpr size_t kAheadBytes = 4u << 20;
// The words a full-text table holds in memory before it writes them out.
constexpr size_t kPendingWordBytes = 8u << 20;
// The most often progress is told while man pages are indexed.
constexpr std::chrono::milliseconds kReportTime(200);
// Nodes not read that the counts name.
constexpr size_t kUnreadShown = 3;

const char* const kSchema = R"sql(
CREATE TABLE manuals(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    path TEXT NOT NULL,
    signature TEXT NOT NULL,  -- each file of the manual's stamp (FileStamp)
    digest TEXT NOT NULL,     -- the files' bytes' digest (FilesDigest), "" for a man page
    position INTEGER NOT NULL,  -- order on the Info path, man pages after
    readable INTEGER NOT NULL,
    kind INTEGER NOT NULL,      -- 0 an Info manual, 1 a man page ("ls(1)")
    page TEXT NOT NULL          -- a man page's name in lower case ("ls"), else ""
);
CREATE INDEX manuals_by_page ON manuals(page);
-- The documents that could not be read, counted by every update (kAddedIndexes).
CREATE INDEX manuals_unreadable ON manuals(kind) WHERE readable = 0;
CREATE TABLE nodes(
    id INTEGER PRIMARY KEY,  -- also the node's row in the full-text index
    manual INTEGER NOT NULL,
    seq INTEGER NOT NULL,    -- order in the manual
    name BLOB NOT NULL,      -- as written, for the node jump
    fold TEXT NOT NULL,      -- the shown name in lower case
    title TEXT NOT NULL,     -- the three indexed columns, as indexed
    entries TEXT NOT NULL,   -- the index entries that point here, one a line
    lines TEXT NOT NULL,     -- their lines
    headings TEXT NOT NULL,  -- the text's section headings and option items, one a line
    body BLOB NOT NULL,      -- the shown text after the header line, compressed
    size INTEGER NOT NULL    -- the bytes of that text: its frame must state the same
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
-- Nodes of a readable manual that could not be read, so not in the index; an empty name
-- stands for the nodes past a full node table.
CREATE TABLE unread(manual INTEGER NOT NULL, seq INTEGER NOT NULL, name BLOB NOT NULL);
CREATE INDEX unread_by_manual ON unread(manual);
CREATE TABLE probes(path TEXT PRIMARY KEY, signature TEXT NOT NULL, info INTEGER NOT NULL);
CREATE TABLE page_folders(stamps TEXT NOT NULL);  -- the man path's folders as last listed
CREATE VIRTUAL TABLE fts USING fts5(title, entries, body, headings, content='',
    tokenize='quillet remove_diacritics 2', prefix='1 2 3');
-- Man pages' sections apart from the manuals' nodes: ranked by statistics of their own,
-- the manuals' row counts and lengths are not those of 20,000 pages.
CREATE VIRTUAL TABLE page_fts USING fts5(title, entries, body, headings, content='',
    tokenize='quillet remove_diacritics 2', prefix='1 2 3');
)sql";

// Indexes an index of this version may have been made without: they are added to the
// file in place, which a rebuild (minutes with the man pages) would not be worth.
constexpr const char* kAddedIndexes[][2] = {
    {"manuals_unreadable",
     "CREATE INDEX IF NOT EXISTS manuals_unreadable ON manuals(kind) WHERE readable = 0"},
};

// --- Stored text: one zstd frame, which records its size.

std::string Compress(ZSTD_CCtx* c, std::string_view text) {
    std::string out(ZSTD_compressBound(text.size()), '\0');
    size_t got = ZSTD_compressCCtx(c, &out[0], out.size(), text.data(), text.size(), -1);
    if (ZSTD_isError(got)) throw DbError(SQLITE_ERROR, "cannot compress a node's text");
    out.resize(got);
    out.shrink_to_fit();  // kept until written: not the bound's room
    return out;
}

// Gives a string's memory back (assigning an empty string keeps its buffer).
void Release(std::string& s) { std::string().swap(s); }

// The node's body compressed and let go, on the thread that made it ready.
void CompressNode(BuiltNode& n) {
    thread_local std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> c(ZSTD_createCCtx(),
                                                                      ZSTD_freeCCtx);
    n.stored = Compress(c.get(), n.body);
    n.size = n.body.size();
    Release(n.body);
}

// No zstd frame gives more text than this for each of its bytes: a block gives at most
// 128 KiB and takes at least four bytes (an RLE block).
constexpr uint64_t kMostTextPerStoredByte = 128 * 1024 / 4;

// False when the frame is damaged: it must state the size its record states, within
// bounds and within what its own bytes can hold, before anything is allocated for it.
bool Decompress(std::string_view stored, int64_t size, std::string& out) {
    unsigned long long n = ZSTD_getFrameContentSize(stored.data(), stored.size());
    if (size < 0 || static_cast<uint64_t>(size) > kLongestStoredText ||
        static_cast<uint64_t>(size) / kMostTextPerStoredByte > stored.size() ||
        n != static_cast<uint64_t>(size) ||
        ZSTD_findFrameCompressedSize(stored.data(), stored.size()) != stored.size())
        return false;
    out.resize(static_cast<size_t>(n));
    thread_local std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> d(ZSTD_createDCtx(),
                                                                      ZSTD_freeDCtx);
    size_t got = ZSTD_decompressDCtx(d.get(), out.data(), out.size(), stored.data(), stored.size());
    return !ZSTD_isError(got) && got == n;
}

// --- Files and their signatures.

std::string ManualSignature(const InstalledManual& m) {
    std::string s = FileStamp(m.path);
    for (const std::string& sub : m.subFiles) s += FileStamp(sub);
    return s;
}

std::vector<std::string> ManualFiles(const InstalledManual& m) {
    std::vector<std::string> files{m.path};
    files.insert(files.end(), m.subFiles.begin(), m.subFiles.end());
    return files;
}

// The text a document is expected to hold once read: its files' sizes, a compressed
// file's a few times over.
size_t ExpectedText(const InstalledManual& m) {
    size_t bytes = 0;
    for (const std::string& f : ManualFiles(m)) {
        struct stat st {};
        if (::stat(f.c_str(), &st) != 0 || st.st_size <= 0) continue;
        const size_t dot = f.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : f.substr(dot);
        const bool packed = ext == ".gz" || ext == ".bz2" || ext == ".xz" || ext == ".lzma" ||
                            ext == ".zst" || ext == ".Z";
        bytes += static_cast<size_t>(st.st_size) * (packed ? 4 : 1);
    }
    return bytes;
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

bool MayReplace(const IndexFileCheck& c, IndexFileRole role) {
    switch (c.kind) {
        case IndexFileKind::Missing:
        case IndexFileKind::Empty:
        case IndexFileKind::Current:
        case IndexFileKind::Older:
            return true;
        case IndexFileKind::Foreign:
        case IndexFileKind::Busy:  // where it decides, the file was found not to be ours
            return role == IndexFileRole::Cache && !c.symlink;
        case IndexFileKind::Newer:
        case IndexFileKind::NotRegular:
            return false;
    }
    return false;
}

// What keeps the file from being written when it is ours to write: a read-only file, or a
// folder where the write-ahead log cannot be made.
bool CanWrite(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return ::access(path.c_str(), W_OK) == 0 &&
           ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

void AddMissingIndexes(Database& db) {
    for (const auto& [name, sql] : kAddedIndexes) {
        {
            Statement has =
                db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
            has.Bind(1, std::string_view(name));
            if (has.Step()) continue;
        }
        Transaction tr(db);
        db.Exec(sql);
        tr.Commit();
    }
}

// Opens the database for writing, made anew when it is missing, older, damaged or (a
// cache file) no index at all. When it is not to be written, gives no database and
// `access` says why.
Database OpenChecked(const std::string& path, IndexFileRole role, bool& rebuilt,
                     IndexAccess& access) {
    for (int attempt = 0;; ++attempt) {
        IndexFileCheck c = CheckIndexFile(path, kSchemaVersion);
        if (c.kind == IndexFileKind::Newer) {
            access = IndexAccess::Newer;
            return Database();
        }
        // A file that could not be read now is looked at again below, inside the write
        // lock, and neither refused nor removed on that guess.
        if (c.kind != IndexFileKind::Busy && !MayReplace(c, role)) {
            access = IndexAccess::Refused;
            return Database();
        }
        if (c.kind != IndexFileKind::Missing && !CanWrite(path)) {
            access = IndexAccess::ReadOnly;
            return Database();
        }
        access = IndexAccess::Writable;
        if (c.kind == IndexFileKind::Foreign || c.kind == IndexFileKind::Older) {
            RemoveDatabaseFiles(path);
            rebuilt = true;
        }
        try {
            Database db(path);
            RegisterTokenizer(db.handle());
            db.Exec("PRAGMA journal_mode=WAL");
            db.Exec("PRAGMA synchronous=NORMAL");
            auto ours = [&db](int64_t& objects) {
                Statement v = db.Prepare(
                    "SELECT (SELECT user_version FROM pragma_user_version), (SELECT "
                    "application_id FROM pragma_application_id), (SELECT count(*) FROM "
                    "sqlite_master)");
                v.Step();
                objects = v.Int(2);
                return v.Int(0) == kSchemaVersion && v.Int(1) == kIndexApplicationId;
            };
            int64_t objects = 0;
            if (ours(objects)) {
                AddMissingIndexes(db);
                return db;
            }
            // Looked at again inside the write lock: another Quillet may be making the file.
            Transaction tr(db);
            if (ours(objects)) {
                tr.Commit();
                return db;
            }
            if (objects != 0) throw DbError(SQLITE_NOTADB, "no index of this version");
            db.Exec(kSchema);
            // Fewer, larger merges while manuals are added one transaction at a time; and
            // pending words held up to 8 MB, about a batch's (kBatchBytes of text), so that
            // a batch is written as one segment rather than many that are merged and
            // written again (with FTS5's 1 MB the log grew to twice the index).
            for (const char* table : {"fts", "page_fts"}) {
                const std::string insert =
                    std::string("INSERT INTO ") + table + "(" + table + ", rank) VALUES";
                db.Exec((insert + "('automerge', 8)").c_str());
                db.Exec(
                    (insert + "('hashsize', " + std::to_string(kPendingWordBytes) + ")").c_str());
            }
            db.Exec(("PRAGMA application_id=" + std::to_string(kIndexApplicationId)).c_str());
            db.Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            tr.Commit();
            rebuilt = true;
            return db;
        } catch (const DbError& e) {
            // Looked at again before anything is removed: the file must still be ours.
            if (attempt > 0 || !e.Damaged()) throw;
            if (!MayReplace(CheckIndexFile(path, kSchemaVersion), role)) {
                access = IndexAccess::Refused;
                return Database();
            }
            RemoveDatabaseFiles(path);
            rebuilt = true;
        }
    }
}

}  // namespace

std::string AccessMessage(IndexAccess access, const std::string& path) {
    switch (access) {
        case IndexAccess::Writable:
            return "";
        case IndexAccess::ReadOnly:
            return path + " is read-only: the library is searched but cannot be updated";
        case IndexAccess::Newer:
            return path + " is the index of a newer Quillet: it is searched but not updated";
        case IndexAccess::Refused:
            return path + " is not a library index of Quillet's: it is left untouched";
    }
    return "";
}

const char* KindName(HitKind kind) {
    switch (kind) {
        case HitKind::Index:
            return "index";
        case HitKind::Node:
            return "node";
        case HitKind::Text:
            return "text";
        case HitKind::Man:
            return "man";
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

BuiltManual BuildManual(const InstalledManual& m, const std::function<bool()>& cancelled) {
    BuiltManual b;
    // Entries pointing into this manual, by target node.
    std::unordered_map<std::string, std::vector<size_t>> byNode;
    // Each node is made ready as it is read and its text kept compressed only, so that
    // beside the manual's files little more than a node is in hand at once.
    ManualText t = ReadManualNodes(m.path, [&](const std::string& declared, ManualNode&& n) {
        if (cancelled()) return false;
        // The node's bytes are checked for UTF-8 once, here.
        const std::string coding = NodeCoding(n.bytes, declared);
        const bool valid = declared.empty() && coding == "utf-8";
        bool isIndex = false;
        if (IsIndexNode(n.bytes, n.name)) {
            for (IndexEntry& e : IndexEntries(n.bytes)) {
                isIndex = true;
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
        BuiltNode bn;
        bn.title = ShownUtf8(n.name, coding);
        bn.fold = FoldCase(bn.title);
        // An index node's entries are indexed with the nodes they point into, not as text.
        if (!isIndex) {
            std::string shown = valid ? ShownValidUtf8(n.bytes) : ShownUtf8(n.bytes, declared);
            Release(n.bytes);
            size_t start = !shown.empty() && shown[0] == '\n' ? 1 : 0;
            size_t header = shown.find('\n', start);
            if (header != std::string::npos) {
                shown.erase(0, header + 1);
                bn.body = std::move(shown);
            }
            bn.headings = Headings(bn.body);
        }
        CompressNode(bn);
        bn.name = std::move(n.name);
        b.nodes.push_back(std::move(bn));
        return true;
    });
    if (!t.ok) return BuiltManual();
    b.readable = true;
    b.unread = std::move(t.unread);
    if (t.pastCapacity) b.unread.emplace_back();
    for (BuiltNode& bn : b.nodes) {
        auto it = byNode.find(bn.name);
        if (it == byNode.end()) continue;
        for (size_t k : it->second) {
            if (!bn.entries.empty()) {
                bn.entries += '\n';
                bn.lines += ' ';
            }
            bn.entries += b.entries[k].text;
            bn.lines += std::to_string(b.entries[k].line);
        }
    }
    return b;
}

// --- Writing.

class IndexWriter {
  public:
    explicit IndexWriter(Database& db)
        : db_(db),
          nodesOf_(db.Prepare("SELECT id, title, entries, body, size, seq, name, headings FROM "
                              "nodes WHERE manual=?1")),
          kindOf_(db.Prepare("SELECT kind FROM manuals WHERE id=?1")),
          unindex_(db.Prepare("INSERT INTO fts(fts, rowid, title, entries, body, headings) "
                              "VALUES('delete', ?1, ?2, ?3, ?4, ?5)")),
          unindexPage_(db.Prepare("INSERT INTO page_fts(page_fts, rowid, title, entries, body, "
                                  "headings) VALUES('delete', ?1, ?2, ?3, ?4, ?5)")),
          dropNodes_(db.Prepare("DELETE FROM nodes WHERE manual=?1")),
          dropEntries_(db.Prepare("DELETE FROM entries WHERE manual=?1")),
          dropUnread_(db.Prepare("DELETE FROM unread WHERE manual=?1")),
          addUnread_(db.Prepare("INSERT INTO unread(manual, seq, name) VALUES(?1, ?2, ?3)")),
          addNode_(db.Prepare(
              "INSERT INTO nodes(manual, seq, name, fold, title, entries, lines, body, size, "
              "headings) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")),
          index_(db.Prepare(
              "INSERT INTO fts(rowid, title, entries, body, headings) VALUES(?1, ?2, ?3, ?4, ?5)")),
          indexPage_(db.Prepare("INSERT INTO page_fts(rowid, title, entries, body, headings) "
                                "VALUES(?1, ?2, ?3, ?4, ?5)")),
          addEntry_(db.Prepare("INSERT INTO entries(manual, seq, fold, text, target, node, line) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")) {}

    // The manual's nodes and entries leave the tables and the full-text index. The index
    // keeps no text, so each node's text is needed to take it out: a damaged stored text
    // is taken from `same`, the manual read again from files unchanged since it was
    // indexed; without that the whole file is damaged.
    void Drop(int64_t manual, const BuiltManual* same = nullptr) {
        Statement& unindex = IsPage(manual) ? unindexPage_ : unindex_;
        std::string body;
        nodesOf_.Bind(1, manual);
        while (nodesOf_.Step()) {
            std::string_view text = body;
            if (Decompress(nodesOf_.Text(3), nodesOf_.Int(4), body)) {
                text = body;
            } else {
                int64_t seq = nodesOf_.Int(5);
                if (!same || seq < 0 || static_cast<uint64_t>(seq) >= same->nodes.size() ||
                    same->nodes[static_cast<size_t>(seq)].name != nodesOf_.Text(6)) {
                    nodesOf_.Reset();
                    throw DbError(SQLITE_CORRUPT, "stored text damaged");
                }
                const BuiltNode& read = same->nodes[static_cast<size_t>(seq)];
                if (!Decompress(read.stored, static_cast<int64_t>(read.size), body)) {
                    nodesOf_.Reset();
                    throw DbError(SQLITE_CORRUPT, "stored text damaged");
                }
                text = body;
            }
            unindex.Bind(1, nodesOf_.Int(0))
                .Bind(2, nodesOf_.Text(1))
                .Bind(3, nodesOf_.Text(2))
                .Bind(4, text)
                .Bind(5, nodesOf_.Text(7));
            unindex.Run();
        }
        nodesOf_.Reset();
        dropNodes_.Bind(1, manual);
        dropNodes_.Run();
        dropEntries_.Bind(1, manual);
        dropEntries_.Run();
        dropUnread_.Bind(1, manual);
        dropUnread_.Run();
    }

    // Returns the bytes of text written.
    size_t Write(int64_t manual, const BuiltManual& b) {
        Statement& index = IsPage(manual) ? indexPage_ : index_;
        size_t bytes = 0;
        int64_t seq = 0;
        for (const BuiltNode& n : b.nodes) {
            // Made ready compressed (CompressNode): the text is in hand one node at a time.
            if (!Decompress(n.stored, static_cast<int64_t>(n.size), text_))
                throw DbError(SQLITE_ERROR, "cannot read back a node's compressed text");
            bytes += n.size;
            addNode_.Bind(1, manual).Bind(2, seq++).BindBlob(3, n.name).Bind(4, n.fold).Bind(
                5, n.title);
            addNode_.Bind(6, n.entries)
                .Bind(7, n.lines)
                .BindBlob(8, n.stored)
                .Bind(9, static_cast<int64_t>(n.size))
                .Bind(10, n.headings);
            addNode_.Run();
            int64_t id = sqlite3_last_insert_rowid(db_.handle());
            index.Bind(1, id)
                .Bind(2, n.title)
                .Bind(3, n.entries)
                .Bind(4, text_)
                .Bind(5, n.headings);
            index.Run();
        }
        seq = 0;
        for (const BuiltEntry& e : b.entries) {
            addEntry_.Bind(1, manual).Bind(2, seq++).Bind(3, e.fold).Bind(4, e.text).Bind(5,
                                                                                          e.target);
            addEntry_.BindBlob(6, e.node).Bind(7, static_cast<int64_t>(e.line));
            addEntry_.Run();
        }
        seq = 0;
        for (const std::string& name : b.unread) {
            addUnread_.Bind(1, manual).Bind(2, seq++).BindBlob(3, name);
            addUnread_.Run();
        }
        return bytes;
    }

  private:
    // Whether the manual's row is a man page's, whose sections have a full-text table of
    // their own.
    bool IsPage(int64_t manual) {
        kindOf_.Bind(1, manual);
        bool page = kindOf_.Step() && kindOf_.Int(0) == 1;
        kindOf_.Reset();
        return page;
    }

    Database& db_;
    std::string text_;  // the node in hand, inflated
    Statement nodesOf_, kindOf_, unindex_, unindexPage_, dropNodes_, dropEntries_, dropUnread_,
        addUnread_, addNode_, index_, indexPage_, addEntry_;
};

struct KnownManual {
    int64_t id = 0;
    std::string signature;
    std::string digest;  // of its files' bytes when indexed ("" for a man page)
    int64_t position = 0;
    bool onPath = false;
};

struct Probe {
    std::string signature;
    bool info = false;
};

// Where a document sorts among the others: the Info manuals in the Info path's order,
// then the man pages in the man path's, counted from a base of their own so that a
// manual added or removed leaves the pages' rows alone.
constexpr int64_t kFirstPagePosition = int64_t{1} << 32;
int64_t ShelfPosition(size_t i, size_t infoCount) {
    return i < infoCount ? static_cast<int64_t>(i)
                         : kFirstPagePosition + static_cast<int64_t>(i - infoCount);
}

// Whether the man path's folders are as the last complete listing found them (`stamps`,
// PageFolderStamps): the pages the index holds are then the man path's, as man-db's own
// index takes it, and their rows (21,000 of them) need not be read or compared at all.
bool PagesAsIndexed(Database& db, const std::string& stamps) {
    Statement last = db.Prepare("SELECT stamps FROM page_folders");
    return last.Step() && last.Text(0) == stamps;
}

// The man pages of `folders`, listed after the Info manuals, with their signatures and
// their names in lower case.
void AddManPages(const std::vector<std::string>& folders, const std::vector<std::string>& languages,
                 std::vector<InstalledManual>& manuals, std::vector<std::string>& signatures,
                 std::vector<std::string>& names) {
    // Made to size at once: 21,000 pages grown by doubling held up to twice their room.
    std::vector<PageFile> pages = PageFiles(folders, languages);
    manuals.reserve(manuals.size() + pages.size());
    signatures.reserve(signatures.size() + pages.size());
    names.reserve(names.size() + pages.size());
    for (PageFile& p : pages) {
        signatures.push_back(p.path + " " + std::to_string(p.size) + " " +
                             std::to_string(p.mtimeSec) + "." + std::to_string(p.mtimeNsec) + "\n");
        names.push_back(FoldCase(p.name));
        manuals.push_back(InstalledManual{p.Title(), std::move(p.path), {}});
    }
}

// Threads that make documents ready for the writer (formatter processes for man pages).
size_t PreparersAtOnce() {
    unsigned n = std::thread::hardware_concurrency();
    return n < 2 ? 1 : n > 8 ? 4 : n / 2;
}

// The documents the index holds: the Info manuals, and the man pages too with `pages`.
std::unordered_map<std::string, KnownManual> KnownManuals(Database& db, bool pages) {
    // Hashed: with the man pages indexed there are tens of thousands, looked up by name.
    std::unordered_map<std::string, KnownManual> known;
    // The manuals alone through the index of page names (theirs is ""), not a walk over
    // every page's row.
    const std::string which = pages ? "" : " WHERE page = '' AND kind = 0";
    {
        Statement n = db.Prepare("SELECT count(*) FROM manuals" + which);
        if (n.Step()) known.reserve(static_cast<size_t>(n.Int(0)));
    }
    Statement st = db.Prepare("SELECT id, name, signature, position, digest FROM manuals" + which);
    while (st.Step()) {
        known[std::string(st.Text(1))] = KnownManual{st.Int(0), std::string(st.Text(2)),
                                                     std::string(st.Text(4)), st.Int(3), false};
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
// Prefixes up to this long have doclists of their own in the index (its prefix option).
constexpr size_t kIndexedPrefix = 3;
// The most index terms a longer prefix stands for.
constexpr size_t kMostExpansions = 1000;
// The most rows one full-text search scores, times the phrases of its query; a prefix
// counts as kPrefixCost phrases, as it stands for many words with many hits in a row.
constexpr size_t kMostRankedPhraseRows = 96000;
constexpr size_t kPrefixCost = 8;
// Fewer words are tried while a query has made fewer full-text searches than this.
constexpr size_t kMostSearches = 64;

// A byte of a token that is a word of ASCII letters and digits.
bool IsPlain(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// An FTS5 phrase of one term, quoted.
std::string QuotedTerm(std::string_view term) {
    std::string out = "\"";
    for (char c : term) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

class Searcher {
  public:
    Searcher(Database& db, const SearchQuery& q, size_t limit) : db_(db), q_(q), limit_(limit) {}

    std::vector<SearchHit> Run() {
        std::vector<std::string> names;
        {
            // Man pages are not manuals the query can name: sort, find or test would be.
            Statement st = db_.Cached("SELECT name FROM manuals WHERE readable = 1 AND kind = 0");
            while (st.Step()) names.emplace_back(st.Text(0));
        }
        plan_ = PlanQuery(q_, [&](const std::string& w) { return ManualNamed(names, w); });
        {
            Statement st = db_.Cached("SELECT EXISTS(SELECT 1 FROM manuals WHERE kind = 1)");
            pagesIndexed_ = st.Step() && st.Int(0) != 0;
        }
        CountForms();
        for (const std::string& m : q_.manuals) {
            std::string named = ManualNamed(names, FoldCase(m));
            only_.insert(named.empty() ? m : named);
        }
        std::string core = plan_.core != q_.plain ? plan_.core : std::string();
        for (const RankRule& r : kRanking) {
            if (results_.size() >= limit_) break;
            switch (r.rule) {
                case Rule::PageEquals:
                    if (!q_.prefix) PageEquals(q_.plain);
                    break;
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
        // The manuals' nodes before man pages' sections found by their words: thousands
        // of long pages (many repeating one another) would otherwise bury the manual's
        // node a question is about under pages that hold its words in passing.
        for (std::vector<Row>& rows : laterPages_) Place(rows, true);
        for (const std::vector<std::vector<size_t>>& choices : pageLevels_) PageLevel(choices);
        return std::move(results_);
    }

  private:
    // How many rows hold each form; forms no row holds are left out (the typed one stays,
    // so that a term nothing holds still finds nothing).
    void CountForms() {
        Statement st = db_.Cached("SELECT doc FROM temp.fts_terms WHERE term = ?1");
        Statement inPages = db_.Cached("SELECT doc FROM temp.page_terms WHERE term = ?1");
        const std::string expansion = " WHERE term >= ?1 AND term < ?2 LIMIT ?3";
        Statement expand = db_.Cached("SELECT term, doc FROM temp.fts_terms" + expansion);
        Statement expandPages = db_.Cached("SELECT term, doc FROM temp.page_terms" + expansion);
        for (PlanTerm& t : plan_.terms) {
            std::vector<TermForm> kept;
            for (size_t k = 0; k < t.forms.size(); ++k) {
                TermForm& f = t.forms[k];
                if (f.prefix) Bound(f, expand, pagesIndexed_ ? &expandPages : nullptr);
                if (!f.token.empty()) {
                    st.Bind(1, f.token);
                    f.rows = st.Step() ? st.Int(0) : 0;
                    st.Reset();
                    f.pageRows = 0;
                    if (pagesIndexed_) {
                        inPages.Bind(1, f.token);
                        f.pageRows = inPages.Step() ? inPages.Int(0) : 0;
                        inPages.Reset();
                    }
                    if (f.rows == 0 && f.pageRows == 0 && k > 0) continue;
                }
                kept.push_back(std::move(f));
            }
            t.forms = std::move(kept);
        }
    }

    // A prefix longer than the prefix index's is expanded by FTS5 over every term it
    // begins; past kMostExpansions of them it stands for the first kMostExpansions (in
    // the index's order), so that a prefix shared by a huge vocabulary costs no more.
    // Each table is bounded by its own vocabulary (`pages`, the man pages' table's, when
    // it is searched): a prefix few manuals' words begin may begin 20,000 pages' words.
    // A phrase ends in the prefix (its words before it stay as they are), and a word
    // the index keeps otherwise ("Über*") is bounded by the token it gives.
    void Bound(TermForm& f, Statement& expand, Statement* pages) {
        std::string prefix = FoldCase(f.text);
        std::vector<std::string> tokens;
        if (std::all_of(prefix.begin(), prefix.end(), IsPlain))
            tokens.push_back(prefix);
        else
            tokens = QueryTokens(db_.handle(), f.text);
        if (tokens.empty()) return;
        prefix = std::move(tokens.back());
        tokens.pop_back();
        // Characters, not bytes, as FTS5 counts the lengths of its prefix index.
        size_t chars = 0;
        for (char c : prefix) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (chars <= kIndexedPrefix) return;
        std::string words;
        for (const std::string& t : tokens) words += t + ' ';
        std::string inManuals = Expansion(words, prefix, expand, f.expanded);
        std::string inPages =
            pages ? Expansion(words, prefix, *pages, f.pageExpanded) : std::string();
        if (inPages.empty() && !inManuals.empty()) inPages = f.fts;  // the prefix itself
        if (!inManuals.empty()) f.fts = std::move(inManuals);
        f.pageFts = std::move(inPages);
    }

    // The first kMostExpansions terms beginning with `prefix` of the vocabulary `expand`
    // lists, each after a phrase's `words` (blank-ended), as one FTS5 query, and the rows
    // holding each of its phrases; "" when the vocabulary holds no more than that. The terms are
    // asked for by the longer prefixes that begin only them (FTS5 expands a prefix along the
    // index's order, term by term, but looks up each phrase anew), a term the first one left out
    // begins with as itself.
    static std::string Expansion(const std::string& words, const std::string& prefix,
                                 Statement& expand, std::vector<int64_t>& rows) {
        // Bound without a copy: the bounds must outlive the statement's steps.
        const std::string past = prefix + "\xFF";
        expand.Bind(1, prefix).Bind(2, past).Bind(3, static_cast<int64_t>(kMostExpansions + 1));
        std::vector<std::pair<std::string, int64_t>> terms;
        while (expand.Step()) terms.emplace_back(expand.Text(0), expand.Int(1));
        expand.Reset();
        rows.clear();
        if (terms.size() <= kMostExpansions) return {};
        const std::string first = std::move(terms.back().first);  // the first left out
        terms.pop_back();
        std::string any;
        for (size_t i = 0; i < terms.size();) {
            const std::string& t = terms[i].first;
            size_t common = 0;
            while (common < t.size() && common < first.size() && t[common] == first[common])
                ++common;
            // Every term that begins with `t` up to its first byte unlike `first`'s lies
            // before `first`: among the terms taken.
            std::string begins = t.substr(0, common + 1);
            // Other bytes (a part of a character, "-" that a query splits at) are
            // not cut: such a term is asked for as itself.
            const bool plain =
                common < t.size() && std::all_of(begins.begin(), begins.end(), IsPlain);
            int64_t n = terms[i].second;
            size_t next = i + 1;
            if (plain) {
                while (next < terms.size() &&
                       terms[next].first.compare(0, begins.size(), begins) == 0)
                    n += terms[next++].second;
            }
            any += (any.empty() ? "(" : " OR ") + QuotedTerm(words + (plain ? begins : t)) +
                   (plain ? "*" : "");
            rows.push_back(n);
            i = next;
        }
        return any + ")";
    }

    bool Allowed(const SearchHit& h) const {
        if (!only_.empty() && !only_.count(h.manual)) return false;
        if (!q_.sections.empty() && !InSections(h)) return false;
        // The words of a query naming manuals are looked for as entries and names there.
        if (wordsRule_ && !plan_.boosted.empty() && !Boosted(h.manual)) return false;
        return q_.kinds.empty() ||
               std::find(q_.kinds.begin(), q_.kinds.end(), h.kind) != q_.kinds.end();
    }

    // A man page's hit in a section the query names.
    bool InSections(const SearchHit& h) const {
        if (h.kind != HitKind::Man) return false;
        const std::string section = PageSection(h.manual);
        return std::any_of(q_.sections.begin(), q_.sections.end(),
                           [&](const std::string& s) { return InSection(section, s); });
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
        Statement st = db_.Cached(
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

    // The man pages of that name, each found at its NAME line.
    void PageEquals(const std::string& text) {
        Statement st = db_.Cached(
            "SELECT m.name, n.name, n.title, m.path FROM manuals m JOIN nodes n ON n.manual = "
            "m.id AND n.seq = 0 WHERE m.page = ?1 AND m.kind = 1 ORDER BY m.position");
        st.Bind(1, text);
        std::vector<SearchHit> hits;
        while (st.Step()) {
            SearchHit h;
            h.manual = std::string(st.Text(0));
            h.node = std::string(st.Text(1));
            h.kind = HitKind::Man;
            h.snippet = std::string(st.Text(2));
            h.file = std::string(st.Text(3));
            const size_t name = h.snippet.find_first_of(" ,");
            h.ranges.emplace_back(
                0, static_cast<uint32_t>(name == std::string::npos ? h.snippet.size() : name));
            if (Allowed(h)) hits.push_back(std::move(h));
        }
        AddAll(hits);
    }

    void NameEquals(const std::string& text) {
        Statement st = db_.Cached(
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

    // The ids of a manual's nodes: first and last (they are written together), and
    // whether it is a man page.
    struct IdRange {
        int64_t first = 1, last = 0;
        bool page = false;
    };
    IdRange Range(const std::string& manual) {
        Statement st = db_.Cached(
            "SELECT min(n.id), max(n.id), m.kind FROM nodes n JOIN manuals m ON m.id = n.manual "
            "WHERE m.name = ?1");
        st.Bind(1, manual);
        if (!st.Step() || sqlite3_column_type(st.handle(), 0) == SQLITE_NULL) return {};
        return {st.Int(0), st.Int(1), st.Int(2) == 1};
    }

    // The best `need` rows of one search of the manuals' table (the man pages' with
    // `pages`), over the ids of `range` unless `whole`, and every row as good as the last
    // of them (equal scores are put in manual order after).
    void Rows(const MatchText& m, bool pages, bool whole, IdRange range, size_t need,
              std::map<int64_t, Row>& into) {
        const std::string table = pages ? "page_fts" : "fts";
        const std::string where =
            " FROM " + table + " WHERE " + table + " MATCH ?1 AND rowid " + "BETWEEN ?2 AND ?3";
        if (whole)
            range = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
        // Scoring a row costs a look at every hit of every phrase in it: a query matching
        // nearly every node (a* b* c* ...) ranks only its first rows in the index's order,
        // as many as the bound on work allows. Finding the rows costs far less.
        const size_t cost = m.phrases + (kPrefixCost - 1) * m.prefixes;
        const size_t most =
            std::max<size_t>(need + 16, kMostRankedPhraseRows / std::max<size_t>(1, cost));
        ++searches_;
        if (m.rows < 0 || static_cast<uint64_t>(m.rows) > most) {
            // The row past the bound, if there is one, ends what is scored.
            Statement probe = db_.Cached("SELECT rowid" + where + " LIMIT 1 OFFSET ?4");
            probe.Bind(1, m.fts)
                .Bind(2, range.first)
                .Bind(3, range.last)
                .Bind(4, static_cast<int64_t>(most));
            if (probe.Step()) range.last = probe.Int(0) - 1;
            probe.Reset();
        }
        // Every row is scored in any case, so all come back in order; the best `need` and
        // those as good as the last of them are kept.
        Statement st = db_.Cached("SELECT rowid, quillet_rank(" + table + ", ?4) AS s" + where +
                                  " ORDER BY s");
        st.Bind(1, m.fts).Bind(2, range.first).Bind(3, range.last).Bind(4, m.forms);
        std::vector<Row> rows;
        while (st.Step()) {
            Row r{st.Int(0), st.Real(1), 0, 0};
            if (rows.size() >= need && r.score > rows.back().score) break;
            rows.push_back(r);
        }
        st.Reset();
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
        // A choice of terms holding one that no row holds finds nothing: only the terms
        // some row holds are chosen from.
        const std::vector<size_t> live = LiveTerms();
        if (all) {
            if (live.size() == n) Level({live});
            return;
        }
        for (size_t keep = std::min(n - 1, live.size()); keep >= 1; --keep) {
            if (results_.size() >= limit_) break;
            if (results_.size() >= kEnoughAllWords && keep * 2 < n) break;
            if (!results_.empty() && keep * 2 < n) break;
            if (searches_ >= kMostSearches) break;
            std::vector<std::vector<size_t>> choices = Choices(live.size(), keep, kMostChoices);
            for (std::vector<size_t>& c : choices)
                for (size_t& i : c) i = live[i];
            Level(choices);
        }
    }

    // The terms some row of either table holds, in the order typed.
    std::vector<size_t> LiveTerms() {
        std::vector<size_t> live;
        Statement inManuals = db_.Cached("SELECT 1 FROM fts WHERE fts MATCH ?1 LIMIT 1");
        Statement inPages = db_.Cached("SELECT 1 FROM page_fts WHERE page_fts MATCH ?1 LIMIT 1");
        for (size_t i = 0; i < plan_.terms.size(); ++i) {
            bool known = true, held = false;
            for (const TermForm& f : plan_.terms[i].forms) {
                if (f.rows < 0 || f.pageRows < 0) known = false;
                held = held || f.rows > 0 || f.pageRows > 0;
            }
            if (!held && !known) {
                const std::string fts = MatchOf(plan_, {i}).fts;
                inManuals.Bind(1, fts);
                held = inManuals.Step();
                inManuals.Reset();
                if (!held && pagesIndexed_) {
                    const std::string pageFts = MatchOf(plan_, {i}, true).fts;
                    inPages.Bind(1, pageFts);
                    held = inPages.Step();
                    inPages.Reset();
                }
            }
            if (held) live.push_back(i);
        }
        return live;
    }

    void Level(const std::vector<std::vector<size_t>>& choices) {
        if (results_.size() >= limit_) return;
        size_t need = limit_ - results_.size() + seen_.size();  // what is seen already is left out
        // Results of other kinds (or sections) are left out after.
        if (!q_.kinds.empty() || !q_.sections.empty()) need *= 4;
        std::vector<std::string> scope(only_.begin(), only_.end());
        std::vector<Row> boosted, rest;
        // The manuals' rows; the man pages' (their own table, ranked by its own statistics)
        // are looked for at the end, and only while the results are fewer than wanted.
        auto collect = [&](const std::vector<std::string>& manuals, bool whole,
                           std::vector<Row>& out) {
            std::map<int64_t, Row> rows;
            std::vector<IdRange> ranges;
            if (!whole)
                for (const std::string& manual : manuals) ranges.push_back(Range(manual));
            for (const std::vector<size_t>& c : choices) {
                if (whole) {
                    Rows(MatchOf(plan_, c), false, true, {}, need, rows);
                } else {
                    for (const IdRange& r : ranges)
                        if (!r.page) Rows(MatchOf(plan_, c), false, false, r, need, rows);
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
        pageLevels_.push_back(choices);
        Place(boosted);
        Place(rest);
    }

    // The man pages' sections one level's choices of terms find, placed after every
    // manual's node.
    void PageLevel(const std::vector<std::vector<size_t>>& choices) {
        if (results_.size() >= limit_) return;
        size_t need = limit_ - results_.size() + seen_.size();
        if (!q_.kinds.empty()) need *= 4;
        std::map<int64_t, Row> found;
        if (only_.empty()) {
            if (!pagesIndexed_) return;
            for (const std::vector<size_t>& c : choices)
                Rows(MatchOf(plan_, c, true), true, true, {}, need, found);
        } else {
            std::vector<IdRange> ranges;
            for (const std::string& manual : only_) {
                IdRange r = Range(manual);
                if (r.page) ranges.push_back(r);
            }
            for (const std::vector<size_t>& c : choices)
                for (const IdRange& r : ranges)
                    Rows(MatchOf(plan_, c, true), true, false, r, need, found);
        }
        std::vector<Row> rows;
        for (auto& [id, r] : found) rows.push_back(r);
        Place(rows, true);
    }

    // Rows in order of score, equal scores in manual order, each made a hit.
    // `pagesNow`: man pages' rows are placed too; else they wait for the end of the
    // ranking (laterPages_), after every manual's node the text rules find.
    void Place(std::vector<Row>& rows, bool pagesNow = false) {
        if (rows.empty() || results_.size() >= limit_) return;
        // The rows that can be placed: as many as are wanted, and those as good as the last.
        size_t need = limit_ - results_.size() + seen_.size();
        if (!q_.kinds.empty() || !q_.sections.empty()) need *= 4;
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return a.score < b.score; });
        size_t keep = std::min(rows.size(), need);
        while (keep < rows.size() && rows[keep].score == rows[keep - 1].score) ++keep;
        rows.resize(keep);
        Statement where = db_.Cached(
            "SELECT m.position, n.seq, m.name, n.name, m.path, m.kind FROM nodes n JOIN manuals m "
            "ON m.id = n.manual WHERE n.id = ?1");
        std::vector<std::pair<Row, SearchHit>> ranked;
        std::set<int64_t> pages;  // the rows that are sections of man pages
        for (Row& r : rows) {
            where.Bind(1, r.id);
            if (where.Step()) {
                r.position = where.Int(0);
                r.seq = where.Int(1);
                SearchHit h;
                h.manual = std::string(where.Text(2));
                h.node = std::string(where.Text(3));
                h.file = std::string(where.Text(4));
                if (where.Int(5) == 1) {
                    pages.insert(r.id);
                    if (!pagesNow) {
                        if (laterPages_.empty()) laterPages_.emplace_back();
                        laterPages_.back().push_back(r);
                        where.Reset();
                        continue;
                    }
                }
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
        Statement node =
            db_.Cached("SELECT title, entries, lines, body, size FROM nodes WHERE id = ?1");
        std::string body;
        for (auto& [r, h] : ranked) {
            if (results_.size() >= limit_) break;
            node.Bind(1, r.id);
            if (!node.Step()) {
                node.Reset();
                continue;
            }
            std::string title(node.Text(0)), entries(node.Text(1)), lines(node.Text(2));
            if (!Decompress(node.Text(3), node.Int(4), body)) {
                body.clear();
                damaged_.push_back(r.id);
            }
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
                h.kind = pages.count(r.id) ? HitKind::Man : HitKind::Node;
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
            if (pages.count(r.id)) h.kind = HitKind::Man;  // a page's line, whichever column
            Add(std::move(h));
        }
    }

    Database& db_;
    const SearchQuery& q_;
    size_t limit_;
    QueryPlan plan_;
    std::set<std::string> only_;                // the manuals a filter names
    bool wordsRule_ = false;                    // placing entries or names equal to the words
    bool pagesIndexed_ = false;                 // the index holds man pages
    size_t searches_ = 0;                       // full-text searches made for the query
    std::vector<std::vector<Row>> laterPages_;  // man pages' rows by level, placed last
    std::vector<std::vector<std::vector<size_t>>> pageLevels_;  // each level's choices
    std::vector<SearchHit> results_;
    std::set<std::pair<std::string, std::string>> seen_;
    std::vector<int64_t> damaged_;

  public:
    // The nodes whose stored text was found damaged.
    const std::vector<int64_t>& Damaged() const { return damaged_; }
};

}  // namespace

struct Library::Impl {
    std::mutex dbMutex;                   // the search connection; making the file anew
    std::atomic<uint64_t> generation{0};  // bumped whenever the file is made anew
    bool madeAnew = false;                // since the last update's report
    std::mutex damageMutex;
    std::set<int64_t> damagedNodes;  // found by searching, repaired by the next update

    // Opens the checked file for writing; under dbMutex, so that a file made anew is not
    // still open for searching. Gives no database when it is not to be written.
    Database OpenForWriting(const std::string& path, IndexFileRole role, bool& rebuilt,
                            IndexAccess& access) {
        std::lock_guard<std::mutex> lock(dbMutex);
        bool made = false;
        Database db = OpenChecked(path, role, made, access);
        if (made || madeAnew) {
            madeAnew = false;
            rebuilt = true;
            search.db.Close();
            ++generation;
        }
        return db;
    }

    // Removes a damaged file when it is ours to remove.
    bool Discard(const std::string& path, IndexFileRole role) {
        std::lock_guard<std::mutex> lock(dbMutex);
        search.db.Close();
        ++generation;
        if (!MayReplace(CheckIndexFile(path, kSchemaVersion), role)) return false;
        RemoveDatabaseFiles(path);
        return true;
    }

    // A connection for reading, read-only when the file is not to be written (and as a
    // file nothing changes when even a lock cannot be taken).
    struct Reader {
        Database db;
        uint64_t generation = 0;
        IndexAccess access = IndexAccess::Writable;
    };
    Reader search;  // under dbMutex
    Reader count;   // under countMutex: the status line never waits for a search
    std::mutex countMutex;

    Database& Open(Reader& r, const std::string& path, IndexAccess access) {
        if (access == IndexAccess::Refused) throw DbError(SQLITE_PERM, "not searched");
        if (!r.db || r.generation != generation || r.access != access) {
            r.db.Close();
            if (access == IndexAccess::Writable) {
                r.db = Database(path);
            } else {
                try {
                    r.db = Database(path, OpenMode::Read);
                    r.db.Exec("SELECT count(*) FROM sqlite_master");
                } catch (const DbError&) {
                    r.db = Database(path, OpenMode::Immutable);
                }
            }
            RegisterTokenizer(r.db.handle());
            RegisterRanking(r.db.handle());
            // The index's terms with the number of rows holding each.
            r.db.Exec("CREATE VIRTUAL TABLE temp.fts_terms USING fts5vocab(main, fts, row)");
            r.db.Exec("CREATE VIRTUAL TABLE temp.page_terms USING fts5vocab(main, page_fts, row)");
            r.generation = generation;
            r.access = access;
        }
        return r.db;
    }
    Database& Searching(const std::string& path, IndexAccess access) {
        return Open(search, path, access);
    }

    std::set<int64_t> TakeDamaged() {
        std::lock_guard<std::mutex> lock(damageMutex);
        return std::exchange(damagedNodes, {});
    }
};

Library::Library(std::string dbPath, std::vector<std::string> folders, IndexFileRole role)
    : dbPath_(std::move(dbPath)),
      folders_(std::move(folders)),
      role_(role),
      impl_(std::make_unique<Impl>()) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(dbPath_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    try {
        bool made = false;
        IndexAccess access = IndexAccess::Writable;
        impl_->OpenForWriting(dbPath_, role_, made, access);
        impl_->madeAnew = made;
        access_ = access;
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
    UpdateReport report = UpdateNow(progress);
    // Run again in the same surroundings, a failed update would fail again: it waits for
    // a change. A new Library (the next start) tries again in any case.
    std::string amid = !report.error.empty() && report.access == IndexAccess::Writable
                           ? Surroundings()
                           : std::string();
    std::lock_guard<std::mutex> held(heldMutex_);
    failedAmid_ = std::move(amid);
    return report;
}

std::string Library::Surroundings() const {
    std::string s;
    std::error_code ec;
    for (const std::string& folder : folders_) {
        s += FileStamp(folder);
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            s += FileStamp(it->path().string());
        }
    }
    // The man path's folders as an update lists them: a page added or removed.
    s += PageFolderStamps(manFolders_, manLanguages_);
    // The index by its identity alone: searching makes and removes its log files, and a
    // last connection's close may copy the log into it.
    struct stat st {};
    if (::stat(dbPath_.c_str(), &st) == 0)
        s += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "\n";
    return s;
}

bool Library::HeldBack() {
    std::lock_guard<std::mutex> held(heldMutex_);
    if (failedAmid_.empty()) return false;
    if (Surroundings() == failedAmid_) return true;
    failedAmid_.clear();
    return false;
}

UpdateReport Library::UpdateNow(const ProgressFn& progress) {
    UpdateReport report;
    bool rebuiltFirst = false;
    {
        // Whether the file is to be written is told first: no lock file is made beside a
        // file that is not.
        IndexAccess access = IndexAccess::Writable;
        try {
            Database db = impl_->OpenForWriting(dbPath_, role_, rebuiltFirst, access);
        } catch (const DbError&) {
            // Told by the attempt below.
        }
        if (access != IndexAccess::Writable) {
            access_ = access;
            report.access = access;
            if (access == IndexAccess::Refused)
                report.error = AccessMessage(access, dbPath_);
            else
                report.stale = Stale();
            return report;
        }
    }
    // Another updater of the file finishes first; what it did is then not done again.
    UpdateLock updating;
    if (!updating.Acquire(
            dbPath_, [this] { return Cancelled(); },
            [&] {
                if (progress) progress(UpdateProgress{0, 0, true});
            })) {
        report.cancelled = true;
        cancel_ = false;
        return report;
    }
    // A search found the file damaged where an update does not look.
    if (damaged_.exchange(false)) impl_->Discard(dbPath_, role_);
    for (int attempt = 0;; ++attempt) {
        report = UpdateReport();
        try {
            bool rebuilt = false;
            IndexAccess access = IndexAccess::Writable;
            Database db = impl_->OpenForWriting(dbPath_, role_, rebuilt, access);
            access_ = access;
            report.access = access;
            if (!db) {
                if (access == IndexAccess::Refused)
                    report.error = AccessMessage(access, dbPath_);
                else
                    report.stale = Stale();
                return report;
            }
            report.rebuilt = rebuilt || rebuiltFirst;
            // A page cache of 8 MB: a larger one (16 or 64 MB) was no quicker, the file's
            // pages being in the system's cache anyway, and is room for the full-text
            // table's pending words. The log is copied into the file once at the end
            // rather than every few megabytes.
            db.Exec("PRAGMA cache_size=-8192");
            db.Exec("PRAGMA wal_autocheckpoint=0");
            // Manuals a search found a damaged text of are indexed again.
            std::set<int64_t> repair;
            {
                Statement of = db.Prepare("SELECT manual FROM nodes WHERE id=?1");
                for (int64_t node : impl_->TakeDamaged()) {
                    of.Bind(1, node);
                    if (of.Step()) repair.insert(of.Int(0));
                    of.Reset();
                }
            }
            // The man pages are listed and compared only when their folders changed (or
            // a damaged text, which may be a page's, is to be mended); else the update
            // stops at the folders' stamps and leaves the pages' rows as they are.
            const std::string stamps = PageFolderStamps(manFolders_, manLanguages_);
            const bool listed = !repair.empty() || !PagesAsIndexed(db, stamps);
            std::unordered_map<std::string, KnownManual> known = KnownManuals(db, listed);
            std::map<std::string, Probe> probes = KnownProbes(db);
            std::map<std::string, Probe> newProbes;
            auto isInfo = [&](const std::string& path) {
                std::string sig = FileStamp(path);
                auto it = probes.find(path);
                if (it != probes.end() && it->second.signature == sig) return it->second.info;
                bool info = LooksLikeInfoFile(path);
                newProbes[path] = Probe{sig, info};
                return info;
            };
            std::vector<InstalledManual> manuals = ManualsOnPath(folders_, isInfo);
            const size_t infoCount = manuals.size();
            std::vector<std::string> pageSignatures, pageNames;
            if (listed) AddManPages(manFolders_, manLanguages_, manuals, pageSignatures, pageNames);
            report.total = static_cast<int>(manuals.size());
            std::vector<size_t> todo;
            std::vector<std::string> signatures(manuals.size()), digests(manuals.size());
            IndexWriter writer(db);
            {
                // Positions, probes and manuals that are gone: one transaction.
                Transaction t(db);
                Statement setPos = db.Prepare("UPDATE manuals SET position=?2 WHERE id=?1");
                Statement restamp =
                    db.Prepare("UPDATE manuals SET path=?2, signature=?3, position=?4 WHERE id=?1");
                for (size_t i = 0; i < manuals.size(); ++i) {
                    signatures[i] = i < infoCount ? ManualSignature(manuals[i])
                                                  : std::move(pageSignatures[i - infoCount]);
                    auto it = known.find(manuals[i].name);
                    bool changed = it == known.end() || it->second.signature != signatures[i] ||
                                   repair.count(it->second.id);
                    if (changed && it != known.end() && !repair.count(it->second.id) &&
                        i < infoCount && !it->second.digest.empty()) {
                        // Its files were touched, moved or rewritten: their bytes tell
                        // whether the manual changed.
                        digests[i] = FilesDigest(ManualFiles(manuals[i]));
                        ++report.hashed;
                        if (digests[i] == it->second.digest) {
                            changed = false;
                            restamp.Bind(1, it->second.id)
                                .Bind(2, manuals[i].path)
                                .Bind(3, signatures[i])
                                .Bind(4, ShelfPosition(i, infoCount));
                            restamp.Run();
                            it->second.position = ShelfPosition(i, infoCount);
                        }
                    }
                    if (changed) {
                        todo.push_back(i);
                    } else if (it->second.position != ShelfPosition(i, infoCount)) {
                        setPos.Bind(1, it->second.id).Bind(2, ShelfPosition(i, infoCount));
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
            // What the index held and the pages' stamps are compared: with 21,000 man pages
            // they are megabytes the build does not need.
            std::unordered_map<std::string, KnownManual>().swap(known);
            std::vector<std::string>().swap(pageSignatures);

            UpdateProgress at{report.total - static_cast<int>(todo.size()), report.total};
            if (progress) progress(at);
            Statement add = db.Prepare(
                "INSERT INTO manuals(name, path, signature, position, readable, kind, page, "
                "digest) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
            Statement change = db.Prepare(
                "UPDATE manuals SET path=?2, signature=?3, position=?4, readable=?5, digest=?6 "
                "WHERE id=?1");
            Statement current = db.Prepare("SELECT id, signature FROM manuals WHERE name=?1");
            // Manuals are committed together a few megabytes at a time: each commit makes
            // a segment of the full-text index that later merges rewrite, so fewer are cheaper.
            // A batch also ends after a fraction of a second, so that searches made during a
            // long first build see the manuals done so far. Manuals are read with no
            // transaction open and written together in a short one, so that the write lock
            // is never held while a large manual is read.
            std::vector<std::pair<size_t, BuiltManual>> pending;
            size_t pendingBytes = 0;
            auto lastCommit = std::chrono::steady_clock::now();
            auto flush = [&] {
                if (pending.empty()) return;
                Transaction batch(db);
                for (auto& [i, b] : pending) {
                    const InstalledManual& m = manuals[i];
                    // Looked up again inside the transaction: another Quillet (the window and
                    // quillet-print share the file) may have indexed the manual meanwhile.
                    current.Bind(1, m.name);
                    bool present = current.Step();
                    int64_t id = present ? current.Int(0) : 0;
                    bool same = present && current.Text(1) == signatures[i];
                    current.Reset();
                    if (same && !repair.count(id)) continue;
                    if (present) {
                        // Files unchanged since it was indexed: what was just read is what
                        // was indexed, and stands in for a damaged stored text.
                        writer.Drop(id, same ? &b : nullptr);
                        change.Bind(1, id)
                            .Bind(2, m.path)
                            .Bind(3, signatures[i])
                            .Bind(4, ShelfPosition(i, infoCount));
                        change.Bind(5, static_cast<int64_t>(b.readable)).Bind(6, b.digest);
                        change.Run();
                    } else {
                        add.Bind(1, m.name)
                            .Bind(2, m.path)
                            .Bind(3, signatures[i])
                            .Bind(4, ShelfPosition(i, infoCount));
                        // Bound without a copy: the name must outlive the statement's run.
                        std::string_view pageName = "";
                        if (i >= infoCount) pageName = pageNames[i - infoCount];
                        add.Bind(5, static_cast<int64_t>(b.readable))
                            .Bind(6, static_cast<int64_t>(i >= infoCount))
                            .Bind(7, pageName)
                            .Bind(8, b.digest);
                        add.Run();
                        id = sqlite3_last_insert_rowid(db.handle());
                    }
                    writer.Write(id, b);
                    if (b.readable) ++report.indexed;
                    for (const std::string& node : b.unread) {
                        if (node.empty())
                            report.partial.push_back(m.name);
                        else
                            report.unread.push_back(UnreadNode{m.name, node});
                    }
                }
                batch.Commit();
                pending.clear();
                pendingBytes = 0;
#ifdef __GLIBC__
                // What the batch held goes back to the system: freed on the preparers' and
                // the writer's threads, it stayed in each thread's heap, and over 21,000 man
                // pages those heaps held about 8 MB the build never used again.
                malloc_trim(0);
#endif
                lastCommit = std::chrono::steady_clock::now();
            };
            // Documents are made ready on a few threads ahead of this one, which writes
            // them in turn: manuals read, decoded and compressed, man pages formatted by
            // their formatter's processes.
            std::vector<PreparationQueue::Job> jobs;
            jobs.reserve(todo.size());
            for (size_t i : todo) {
                PreparationQueue::Job job;
                job.cost = i < infoCount ? ExpectedText(manuals[i]) : 0;
                job.prepare = [&, i] {
                    BuiltManual b;
                    if (i < infoCount) {
                        // The digest is taken before the files are read: a change while
                        // they are read then shows as a digest of other bytes next time.
                        const std::string digest =
                            digests[i].empty() ? FilesDigest(ManualFiles(manuals[i])) : digests[i];
                        b = BuildManual(manuals[i], [this] { return Cancelled(); });
                        b.digest = digest;
                    } else {
                        b = BuildIndexedPage(manuals[i].path, &cancel_);
                        for (BuiltNode& n : b.nodes) CompressNode(n);
                    }
                    return b;
                };
                jobs.push_back(std::move(job));
            }
            PreparationQueue queue(std::move(jobs), preparers_ ? preparers_ : PreparersAtOnce(),
                                   kAheadBytes);
            auto lastReport = std::chrono::steady_clock::now();
            size_t job = 0;
            for (BuiltManual b; !Cancelled() && queue.Next(job, b);) {
                if (Cancelled()) break;
                const size_t i = todo[job];
                for (const BuiltNode& n : b.nodes) pendingBytes += n.size;
                pending.emplace_back(i, std::move(b));
                ++at.done;
                // Now and then: 21,000 pages would flood the window with reports.
                const auto now = std::chrono::steady_clock::now();
                if (progress &&
                    (i < infoCount || at.done == at.total || now - lastReport > kReportTime)) {
                    progress(at);
                    lastReport = now;
                }
                if (pendingBytes >= kBatchBytes ||
                    std::chrono::steady_clock::now() - lastCommit > kBatchTime) {
                    flush();
                }
            }
            queue.Stop();
            flush();
            if (listed && !Cancelled()) {
                // Every page listed is indexed: the folders as they were are kept.
                Transaction keep(db);
                db.Exec("DELETE FROM page_folders");
                Statement put = db.Prepare("INSERT INTO page_folders(stamps) VALUES(?1)");
                put.Bind(1, stamps);
                put.Run();
                keep.Commit();
            }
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
            if (!impl_->Discard(dbPath_, role_)) {
                access_ = IndexAccess::Refused;
                report.access = IndexAccess::Refused;
                report.error = AccessMessage(IndexAccess::Refused, dbPath_);
                return report;
            }
        }
    }
}

LibraryCounts Library::Counts() {
    std::lock_guard<std::mutex> lock(impl_->countMutex);
    LibraryCounts c;
    try {
        Database& db = impl_->Open(impl_->count, dbPath_, access_);
        Statement st = db.Prepare(
            "SELECT (SELECT count(*) FROM manuals WHERE readable = 1 AND kind = 0), (SELECT "
            "count(*) FROM nodes n JOIN manuals m ON m.id = n.manual WHERE m.kind = 0), "
            "(SELECT count(*) FROM manuals WHERE readable = 0), (SELECT count(*) FROM unread "
            "WHERE length(name) > 0), (SELECT count(*) FROM unread WHERE length(name) = 0), "
            "(SELECT count(*) FROM manuals WHERE readable = 1 AND kind = 1)");
        if (st.Step()) {
            c.manuals = static_cast<int>(st.Int(0));
            c.nodes = static_cast<int>(st.Int(1));
            c.skipped = static_cast<int>(st.Int(2));
            c.unread = static_cast<int>(st.Int(3));
            c.partial = static_cast<int>(st.Int(4));
            c.pages = static_cast<int>(st.Int(5));
        }
        if (c.unread > 0 || c.partial > 0) {
            Statement first = db.Prepare(
                "SELECT m.name, u.name FROM unread u JOIN manuals m ON m.id = u.manual ORDER BY "
                "m.position, u.seq");
            while (first.Step() &&
                   (c.firstUnread.size() < kUnreadShown || c.firstPartial.size() < kUnreadShown)) {
                std::string manual(first.Text(0)), node(first.Text(1));
                if (node.empty() && c.firstPartial.size() < kUnreadShown)
                    c.firstPartial.push_back(std::move(manual));
                else if (!node.empty() && c.firstUnread.size() < kUnreadShown)
                    c.firstUnread.push_back(UnreadNode{std::move(manual), std::move(node)});
            }
        }
    } catch (const DbError& e) {
        impl_->count.db.Close();
        if (e.Damaged()) damaged_ = true;
    }
    return c;
}

LibraryContents Library::Contents() {
    std::lock_guard<std::mutex> lock(impl_->countMutex);
    try {
        return ReadContents(impl_->Open(impl_->count, dbPath_, access_));
    } catch (const DbError& e) {
        impl_->count.db.Close();
        if (e.Damaged()) damaged_ = true;
    }
    return LibraryContents();
}

bool Library::Stale() {
    if (access_ == IndexAccess::Refused || HeldBack()) return false;
    if (damaged_) return true;
    {
        std::lock_guard<std::mutex> lock(impl_->damageMutex);
        if (!impl_->damagedNodes.empty()) return true;
    }
    std::lock_guard<std::mutex> lock(impl_->dbMutex);
    try {
        Database& db = impl_->Searching(dbPath_, access_);
        // The pages are compared only when their folders changed, as an update does.
        const bool listed = !PagesAsIndexed(db, PageFolderStamps(manFolders_, manLanguages_));
        std::unordered_map<std::string, KnownManual> known = KnownManuals(db, listed);
        std::map<std::string, Probe> probes = KnownProbes(db);
        bool unknownProbe = false;
        std::vector<InstalledManual> manuals =
            ManualsOnPath(folders_, [&](const std::string& path) {
                auto it = probes.find(path);
                if (it != probes.end() && it->second.signature == FileStamp(path))
                    return it->second.info;
                unknownProbe = true;
                return false;
            });
        const size_t infoCount = manuals.size();
        std::vector<std::string> pageSignatures, pageNames;
        if (listed) AddManPages(manFolders_, manLanguages_, manuals, pageSignatures, pageNames);
        if (unknownProbe || manuals.size() != known.size()) return true;
        for (size_t i = 0; i < manuals.size(); ++i) {
            auto it = known.find(manuals[i].name);
            const std::string signature =
                i < infoCount ? ManualSignature(manuals[i]) : pageSignatures[i - infoCount];
            if (it == known.end() || it->second.signature != signature ||
                it->second.position != ShelfPosition(i, infoCount)) {
                return true;
            }
        }
        return false;
    } catch (const DbError& e) {
        impl_->search.db.Close();
        if (e.Damaged()) damaged_ = true;
        return true;
    }
}

namespace {

// Asked by SQLite every few hundred steps of a statement: non-zero stops it.
int StopWhenCancelled(void* cancelled) {
    return (*static_cast<const std::function<bool()>*>(cancelled))() ? 1 : 0;
}

// The progress handler for one search, removed when the search ends however it ends.
struct CancelHandler {
    CancelHandler(sqlite3* db, const std::function<bool()>& cancelled)
        : db_(cancelled ? db : nullptr) {
        if (db_)
            sqlite3_progress_handler(db_, 200, StopWhenCancelled,
                                     const_cast<std::function<bool()>*>(&cancelled));
    }
    ~CancelHandler() {
        if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    sqlite3* db_;
};

}  // namespace

std::vector<SearchHit> Library::Search(const std::string& text, size_t limit, bool refresh,
                                       const std::function<bool()>& cancelled) {
    if (access_ == IndexAccess::Refused) return {};
    bool writable = access_ == IndexAccess::Writable;
    if (refresh && writable && !running_ && (damaged_ || Stale())) StartUpdate();
    SearchQuery q = ParseQuery(text);
    // A term given twice asks nothing more, yet each copy would cost the index a whole
    // look-up (a pasted "s* s* s* ..." expanded the same prefix again and again).
    std::set<std::tuple<std::string, bool, bool>> distinct;
    q.terms.erase(std::remove_if(q.terms.begin(), q.terms.end(),
                                 [&](const QueryTerm& t) {
                                     return !distinct.emplace(t.text, t.phrase, t.prefix).second;
                                 }),
                  q.terms.end());
    if (q.empty() || limit == 0) return {};
    std::unique_lock<std::mutex> lock(impl_->dbMutex);
    try {
        Database& db = impl_->Searching(dbPath_, access_);
        CancelHandler stop(db.handle(), cancelled);
        Searcher s(db, q, limit);
        std::vector<SearchHit> hits = s.Run();
        if (cancelled && cancelled()) return {};
        lock.unlock();
        if (!s.Damaged().empty()) {
            {
                std::lock_guard<std::mutex> d(impl_->damageMutex);
                impl_->damagedNodes.insert(s.Damaged().begin(), s.Damaged().end());
            }
            if (refresh && writable && !running_) StartUpdate();
        }
        return hits;
    } catch (const DbError& e) {
        if (e.code == SQLITE_INTERRUPT) return {};  // cancelled: the connection is sound
        impl_->search.db.Close();
        if (e.Damaged()) {
            // The next update makes the file anew; it is only a cache.
            damaged_ = true;
            if (refresh && !running_) StartUpdate();
        }
        return {};
    }
}

ResultPreview Library::Preview(const SearchHit& hit, const std::string& query, int before,
                               int after) {
    if (access_ == IndexAccess::Refused) return {};
    std::string body;
    {
        std::lock_guard<std::mutex> lock(impl_->dbMutex);
        try {
            Database& db = impl_->Searching(dbPath_, access_);
            Statement st = db.Cached(
                "SELECT n.body, n.size FROM nodes n JOIN manuals m ON m.id = n.manual WHERE "
                "m.name = ?1 AND n.name = ?2");
            st.Bind(1, hit.manual).BindBlob(2, hit.node);
            if (!st.Step() || !Decompress(st.Text(0), st.Int(1), body)) return {};
        } catch (const DbError&) {
            impl_->search.db.Close();
            return {};
        }
    }
    return PreviewOf(body, hit.line, query, before, after);
}

}  // namespace quillet
