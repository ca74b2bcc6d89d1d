// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/index_identity.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>

namespace quillet {

namespace {

// The schema version of the indexes written before they carried the application id.
constexpr int kUnmarkedVersion = 1;

// The tables every unmarked index holds.
const std::set<std::string> kUnmarkedTables = {"manuals", "nodes", "entries", "probes", "fts"};

uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

IndexFileKind ByVersion(int64_t version, int schemaVersion) {
    if (version == schemaVersion) return IndexFileKind::Current;
    return version < schemaVersion ? IndexFileKind::Older : IndexFileKind::Newer;
}

// Reads the pragmas and the table names through SQLite without writing.
IndexFileKind AskSqlite(const std::string& path, int schemaVersion) {
    sqlite3* db = nullptr;
    IndexFileKind kind = IndexFileKind::Foreign;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 5000);
        int64_t app = 0, version = 0;
        std::set<std::string> tables;
        auto one = [&](const char* sql, int64_t& v) {
            sqlite3_stmt* st = nullptr;
            ok = ok && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
                 sqlite3_step(st) == SQLITE_ROW;
            if (ok) v = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        };
        one("PRAGMA application_id", app);
        one("PRAGMA user_version", version);
        sqlite3_stmt* st = nullptr;
        if (ok && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                                     &st, nullptr) == SQLITE_OK) {
            int step;
            while ((step = sqlite3_step(st)) == SQLITE_ROW) {
                const unsigned char* name = sqlite3_column_text(st, 0);
                if (name) tables.insert(reinterpret_cast<const char*>(name));
            }
            ok = step == SQLITE_DONE;
        } else {
            ok = false;
        }
        sqlite3_finalize(st);
        if (ok) {
            if (app == kIndexApplicationId) {
                kind = ByVersion(version, schemaVersion);
            } else if (app == 0 && version == 0 && tables.empty()) {
                kind = IndexFileKind::Empty;
            } else if (app == 0 && version == kUnmarkedVersion) {
                bool all = true;
                for (const std::string& t : kUnmarkedTables) all = all && tables.count(t) != 0;
                if (all) kind = ByVersion(version, schemaVersion);
            }
        }
        if (!ok) rc = sqlite3_errcode(db);
    }
    // Only a file SQLite finds to be no database, or a damaged one, is another's or lost:
    // any other failure (locked, its log being made or folded by a writer) passes, and
    // calling that file foreign would have the cache removed under the programs writing it.
    if (!ok && (rc & 0xFF) != SQLITE_NOTADB && (rc & 0xFF) != SQLITE_CORRUPT)
        kind = IndexFileKind::Busy;
    sqlite3_close_v2(db);
    return kind;
}

}  // namespace

IndexFileCheck CheckIndexFile(const std::string& path, int schemaVersion) {
    IndexFileCheck c;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0) return c;  // Missing
    c.symlink = S_ISLNK(lst.st_mode);
    // Not blocking on a FIFO, and only a regular file's bytes are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        c.kind = c.symlink && ::stat(path.c_str(), &st) != 0 ? IndexFileKind::Missing
                                                             : IndexFileKind::Foreign;
        return c;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        c.kind = IndexFileKind::NotRegular;
        return c;
    }
    unsigned char head[100];
    ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (got == 0) {
        c.kind = IndexFileKind::Empty;
        return c;
    }
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0) {
        c.kind = IndexFileKind::Foreign;
        return c;
    }
    // The header's user_version (offset 60) and application_id (68); the id never
    // changes once set, so a header that carries it is trusted without SQLite.
    if (static_cast<int32_t>(BigEndian(head + 68)) == kIndexApplicationId) {
        c.kind = ByVersion(static_cast<int32_t>(BigEndian(head + 60)), schemaVersion);
        return c;
    }
    c.kind = AskSqlite(path, schemaVersion);
    return c;
}

}  // namespace quillet
