// SPDX-License-Identifier: GPL-3.0-or-later
// Statements a connection keeps prepared: each use starts afresh and ends its read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "library/sqlite_db.h"

namespace quillet {
namespace {

class KeptStatement : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/quillet-kept-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/t.sqlite";
        Database db(path_);
        db.Exec("PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1), (2)");
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string dir_, path_;
};

int64_t Count(Database& db) {
    Statement st = db.Cached("SELECT count(*) FROM t");
    return st.Step() ? st.Int(0) : -1;
}

// A statement left open would hold its read: the next use would see the old rows, and a
// writer's log could not be folded back into the file.
TEST_F(KeptStatement, EachUseSeesWhatOthersWroteSinceAndLeavesNoReadOpen) {
    Database reader(path_), writer(path_);
    {
        Statement rows = reader.Cached("SELECT x FROM t ORDER BY x");
        ASSERT_TRUE(rows.Step());  // stopped after the first row
        EXPECT_EQ(rows.Int(0), 1);
    }
    EXPECT_EQ(Count(reader), 2);
    writer.Exec("INSERT INTO t VALUES (3)");
    EXPECT_EQ(Count(reader), 3);
    Statement rows = reader.Cached("SELECT x FROM t ORDER BY x");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 1);  // from the start again, its binding gone
    writer.Exec("INSERT INTO t VALUES (4)");
    int log = -1, folded = -1;
    sqlite3_wal_checkpoint_v2(writer.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &folded);
    EXPECT_LT(folded, log);  // the open read above holds the newer part of the log back ...
    rows = Statement();
    sqlite3_wal_checkpoint_v2(writer.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &folded);
    EXPECT_EQ(folded, log);  // ... and nothing else does
}

TEST_F(KeptStatement, TheSameTextTwiceAtOnceGivesTwoStatements) {
    Database db(path_);
    Statement outer = db.Cached("SELECT x FROM t WHERE x >= ?1 ORDER BY x");
    outer.Bind(1, int64_t{1});
    ASSERT_TRUE(outer.Step());
    {
        Statement inner = db.Cached("SELECT x FROM t WHERE x >= ?1 ORDER BY x");
        inner.Bind(1, int64_t{2});
        ASSERT_TRUE(inner.Step());
        EXPECT_EQ(inner.Int(0), 2);
    }
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.Int(0), 2);
    EXPECT_FALSE(outer.Step());
}

// Closing the connection while a statement is out (an error unwinding a search) leaves
// that statement usable to its end; AddressSanitizer sees any use of a finalized one.
TEST_F(KeptStatement, ClosingWhileOneIsLentFinalizesItWhenItIsGivenBack) {
    Database db(path_);
    EXPECT_EQ(Count(db), 2);
    Statement held = db.Cached("SELECT count(*) FROM t");
    db.Close();
    ASSERT_TRUE(held.Step());
    EXPECT_EQ(held.Int(0), 2);
    held = Statement();
    db = Database(path_);
    EXPECT_EQ(Count(db), 2);
}

TEST_F(KeptStatement, BadSqlThrowsAndIsNotKept) {
    Database db(path_);
    EXPECT_THROW(db.Cached("SELECT y FROM absent"), DbError);
    db.Exec("CREATE TABLE absent(y)");
    Statement st = db.Cached("SELECT count(y) FROM absent");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Int(0), 0);
}

}  // namespace
}  // namespace quillet
