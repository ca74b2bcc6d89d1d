// SPDX-License-Identifier: GPL-3.0-or-later
// A small RAII layer over SQLite: a connection and prepared statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillet {

// FTS5's extension interface on a connection, for registering tokenizers and ranking
// functions; null when the library has no FTS5.
fts5_api* Fts5Api(sqlite3* db);

// Any SQLite failure; `code` is SQLite's primary result code.
struct DbError : std::runtime_error {
    DbError(int c, const std::string& what) : std::runtime_error(what), code(c) {}
    int code;
    // The file is no database, or a damaged one: it is to be rebuilt.
    bool Damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
};

class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& o) noexcept : db_(o.db_), st_(o.st_), kept_(std::move(o.kept_)) {
        o.st_ = nullptr;
    }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, int64_t v);
    Statement& Bind(int i, double v);
    // The text is not copied: it must outlive the statement's next Run, Step or Reset.
    Statement& Bind(int i, std::string_view text);
    Statement& BindBlob(int i, std::string_view bytes);
    // Steps once: true while a row is there. Throws on errors.
    bool Step();
    // Steps to the end and resets.
    void Run();
    void Reset();
    sqlite3_stmt* handle() const { return st_; }

    int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
    double Real(int col) const { return sqlite3_column_double(st_, col); }
    std::string_view Text(int col) const;
    bool Null(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

    // A statement a connection keeps prepared for reuse.
    struct Kept {
        sqlite3_stmt* st = nullptr;
        bool lent = false;    // a Statement has it
        bool closed = false;  // the connection closed while it was lent: finalize it when back
    };

  private:
    friend class Database;
    // A kept statement lent out: given back (reset, unbound) instead of finalized.
    Statement(sqlite3* db, std::shared_ptr<Kept> kept)
        : db_(db), st_(kept->st), kept_(std::move(kept)) {}
    void Release();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    std::shared_ptr<Kept> kept_;
};

// How a file is opened: for writing (made when missing), for reading, or for reading a
// file nothing can change (no lock, no shared-memory file: for a read-only folder).
enum class OpenMode { Write, Read, Immutable };

class Database {
  public:
    Database() = default;
    // Opens a database file; throws DbError.
    explicit Database(const std::string& path, OpenMode mode = OpenMode::Write);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& o) noexcept : db_(o.db_), kept_(std::move(o.kept_)) {
        o.db_ = nullptr;
        o.kept_.clear();
    }
    Database& operator=(Database&& o) noexcept;

    sqlite3* handle() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }
    void Exec(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
    // The statement of this SQL prepared once for the connection and lent out for as long
    // as the returned Statement lives; reset and unbound when it is given back, so that no
    // read stays open between uses. Meant for the few SQL texts a program repeats (a search
    // asks dozens): each stays prepared until Close. A text already lent out is prepared
    // anew for the second user.
    Statement Cached(const std::string& sql);
    void Close();

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<Statement::Kept>> kept_;
};

[[noreturn]] void ThrowDb(sqlite3* db, int rc);

// BEGIN IMMEDIATE ... COMMIT, rolled back when left without Commit().
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    void Commit();

  private:
    Database& db_;
    bool open_ = true;
};

}  // namespace quillet
