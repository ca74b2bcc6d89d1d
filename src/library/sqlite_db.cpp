// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/sqlite_db.h"

#include <cctype>

namespace quillet {

// Wraps SQLite handles in owning objects and turns failed calls into DbError. A Database opens the
// connection and hands out Statements, either prepared anew and finalized at their end, or lent
// from kept_ and given back by Release. The shared Kept record lets a lent statement outlive
// Close: whichever of the two ends last finalizes it. A Transaction brackets writes on a Database
// and must not outlive it.
fts5_api* Fts5Api(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) != SQLITE_OK) return nullptr;
    // The step below makes fts5() write its interface through this pointer; if that does not
    // happen, api stays null.
    sqlite3_bind_pointer(st, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(st);
    sqlite3_finalize(st);
    return api;
}

void ThrowDb(sqlite3* db, int rc) {
    std::string what = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The low byte is the primary code, which Damaged() compares: SQLITE_CORRUPT_VTAB, 267,
    // becomes 11, SQLITE_CORRUPT.
    throw DbError(rc & 0xFF, what);
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
    if (rc != SQLITE_OK) ThrowDb(db, rc);
}

Statement::~Statement() { Release(); }

void Statement::Release() {
    // Resetting ends the read, and clearing the bindings drops pointers to text the caller may
    // free next. A moved-from statement has neither kept_ nor st_, and finalizing null does
    // nothing.
    if (kept_ && !kept_->closed) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        kept_->lent = false;
    } else {
        sqlite3_finalize(st_);
    }
    kept_.reset();
    st_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        Release();
        db_ = o.db_;
        st_ = o.st_;
        kept_ = std::move(o.kept_);
        o.st_ = nullptr;
    }
    return *this;
}

Statement& Statement::Bind(int i, int64_t v) {
    int rc = sqlite3_bind_int64(st_, i, v);
    if (rc != SQLITE_OK) ThrowDb(db_, rc);
    return *this;
}

Statement& Statement::Bind(int i, double v) {
    int rc = sqlite3_bind_double(st_, i, v);
    if (rc != SQLITE_OK) ThrowDb(db_, rc);
    return *this;
}

Statement& Statement::Bind(int i, std::string_view text) {
    int rc = sqlite3_bind_text64(st_, i, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) ThrowDb(db_, rc);
    return *this;
}

Statement& Statement::BindBlob(int i, std::string_view bytes) {
    int rc = sqlite3_bind_blob64(st_, i, bytes.data(), bytes.size(), SQLITE_STATIC);
    if (rc != SQLITE_OK) ThrowDb(db_, rc);
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(st_);
    ThrowDb(db_, rc);
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

std::string_view Statement::Text(int col) const {
    // The view points into SQLite's own memory, so it must be copied to be used after the next
    // Step, Reset or release. NULL and an empty value both give an empty view.
    const void* p = sqlite3_column_blob(st_, col);
    int n = sqlite3_column_bytes(st_, col);
    return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))
             : std::string_view();
}

namespace {

// "file:" and the path with every byte a URI gives a meaning to escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    const char* hex = "0123456789ABCDEF";
    // Unescaped, a question mark in the path would begin the URI's parameters. It is 0x3F, so it
    // becomes %3F: hex[3], then hex[15]. The byte is unsigned so that values from 0x80 up do not
    // give a negative index.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

}  // namespace

Database::Database(const std::string& path, OpenMode mode) {
    // SQLite does no locking of its own for this connection, so two threads must not use it at the
    // same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (mode) {
        case OpenMode::Write:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case OpenMode::Read:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case OpenMode::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = FileUri(path) + "?immutable=1";
            break;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed. That is done here because the destructor does not run when the constructor
        // throws.
        std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(rc & 0xFF, what);
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() { Close(); }

Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        Close();
        db_ = o.db_;
        kept_ = std::move(o.kept_);
        o.db_ = nullptr;
    }
    return *this;
}

Statement Database::Cached(const std::string& sql) {
    std::shared_ptr<Statement::Kept>& k = kept_[sql];
    if (k && k->lent) return Prepare(sql);
    if (!k) {
        auto made = std::make_shared<Statement::Kept>();
        int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &made->st, nullptr);
        if (rc != SQLITE_OK) {
            // The lookup above has already added a null entry for this text; left in the map, it
            // would be dereferenced by Close.
            kept_.erase(sql);
            ThrowDb(db_, rc);
        }
        k = std::move(made);
    }
    k->lent = true;
    return Statement(db_, k);
}

void Database::Close() {
    // A statement still lent out is finalized when it is given back (the connection is
    // closed once its last statement is: sqlite3_close_v2).
    for (auto& [sql, k] : kept_) {
        if (k->lent)
            k->closed = true;
        else
            sqlite3_finalize(k->st);
    }
    kept_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string what = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw DbError(rc & 0xFF, what);
    }
}

// IMMEDIATE takes the write lock at once, so a competing writer is met here, after the busy
// timeout, and not halfway through the work.
Transaction::Transaction(Database& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    // Called directly and not through Exec, which may throw: a destructor must not.
    if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    db_.Exec("COMMIT");
    // Reached only if COMMIT succeeded; when it throws, open_ stays true and the destructor rolls
    // back.
    open_ = false;
}

}  // namespace quillet
