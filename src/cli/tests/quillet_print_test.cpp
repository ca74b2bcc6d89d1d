// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-print as a user runs it: output, messages and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/document_state.h"
#include "core/info_path.h"
#include "library/library.h"
#include "library/sqlite_db.h"
#include "support/large_split.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;

struct Result {
    int status = -1;
    std::string out, err;
};

// `env`: variables set for the run ("NAME=value ...").
Result RunPrint(const std::string& args, const std::string& env = "") {
    testing::TempDir dir;
    std::string errFile = dir.path() + "err";
    std::string cmd =
        (env.empty() ? "" : "env " + env + " ") + QUILLET_PRINT + " " + args + " 2>" + errFile;
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    Disk().ReadWhole(errFile, r.err);
    return r;
}

TEST(QuilletPrint, NodesOfAPlainDocument) {
    Result r = RunPrint("--nodes " + DataDir() + "sample.info");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              "0\tTop\t" + r.out.substr(6, r.out.find('\t', 6) - 6) + "\t(dir)\t\n");
    EXPECT_NE(r.out.find("\n4\tDetails of the Configuration\t1401\tGetting Started\t\n"),
              std::string::npos);
}

TEST(QuilletPrint, NodesOfASplitDocumentNameTheirSubFiles) {
    Result r = RunPrint("--nodes " + DataDir() + "split.info");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\tChapter 1\tsplit.info-1\n"), std::string::npos);
    EXPECT_NE(r.out.find("24\tSection 6.3\t"), std::string::npos);
}

// As many nodes as python3.11.info: every one listed, and any one printed.
TEST(QuilletPrint, EveryNodeOfALargeSplitDocument) {
    testing::TempDir dir;
    const std::string main = testing::WriteLargeSplit(dir);
    Result r = RunPrint("--nodes " + main);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5306);
    const std::string lastLine = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_EQ(lastLine.substr(0, 11), "5305\tN5305\t");
    EXPECT_EQ(lastLine.substr(lastLine.size() - 19), "\tTop\tlarge.info-27\n");
    Result last = RunPrint(main + " N5305");
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(last.err, "");
    EXPECT_NE(last.out.find("The text of node 5305,"), std::string::npos);
}

TEST(QuilletPrint, MessagesGoToStandardErrorWithStatusOne) {
    Result r = RunPrint("--nodes " + DataDir() + "no-such-file.info");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error opening file.\n");
    // Nothing was loaded: the table is its start state, one empty slot.
    EXPECT_EQ(r.out, "0\t\t0\t\t\n");
}

TEST(QuilletPrint, NodeTextByteForByte) {
    Result r = RunPrint(DataDir() + "sample.info 'Details of the Configuration'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 20), "\nFile: sample.info, ");
    EXPECT_NE(r.out.find("caf\xc3\xa9"), std::string::npos);
    Result top = RunPrint(DataDir() + "split.info");
    EXPECT_NE(top.out.find("Node: Top,"), std::string::npos);
    Result missing = RunPrint(DataDir() + "sample.info Nowhere");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Node \"Nowhere\" not found.\n");
}

TEST(QuilletPrint, LinksWithTheirTargets) {
    Result r = RunPrint("--links " + DataDir() + "sample.info 'Getting Started'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "note\t172\t8\tOverview\n"
              "menu\t233\t10\tInstalling\n"
              "menu\t273\t11\tDetails of the Configuration\n");
    testing::TempDir dir;
    dir.Write("e", "x\n\x1f\nFile: e,  Node: Top\n\n* Tab\there: a\\b\tc.\n* Open:    .\n\nend\n");
    Result esc = RunPrint("--links " + dir.path() + "e Top");
    EXPECT_EQ(esc.out, "menu\t24\t8\ta\\\\b\\tc\nmenu\t43\t4\t-\n");
}

// Another manual is looked for in the document's folder first, then along the Info path,
// as the window looks for it.
TEST(QuilletPrint, OtherManualsAlongTheInfoPath) {
    testing::TempDir here, path, home;
    auto write = [&](testing::TempDir& d, const std::string& file, const std::string& what) {
        return d.Write(file, "\x1f\nFile: " + file + ",  Node: Top\n\n" + what + " text\n");
    };
    const std::string a = write(here, "a.info", "a's");
    write(path, "b.info", "b's");
    write(path, "c.info", "path's c");
    write(here, "c.info", "folder's c");
    const std::string env = "HOME=" + home.path() + " INFOPATH=" + path.path();
    Result b = RunPrint(a + " '(b)Top'", env);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, "\nFile: b.info,  Node: Top\n\nb's text");
    Result c = RunPrint(a + " '(c)Top'", env);
    EXPECT_EQ(c.out, "\nFile: c.info,  Node: Top\n\nfolder's c text");
    Result none = RunPrint(a + " '(d)Top'", env);
    EXPECT_EQ(none.status, 1);
}

TEST(QuilletPrint, FindListsWordsThenNodes) {
    Result r = RunPrint("--find tree " + DataDir() + "sample.info");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "subtree\nTree\ntrees\n\nOverview [3]\n");
    // A split document, its sub-files searched one after another in one buffer.
    r = RunPrint("--find chapter " + DataDir() + "split.info");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 37), "Chapter\n\nChapter 1 [5]\nChapter 2 [6]\n");
    EXPECT_NE(r.out.find("Chapter 6 [5]\nSection 1.1 [1]\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 25), "Section 6.3 [1]\nTop [13]\n");
}

// Carriage returns are printed where the text has them, as `info -o -` prints them (the
// expected texts are its output for these files, after the line end of the separator
// line that --shown starts with, and without info's final line feed). Hand-written: makeinfo writes
// no carriage returns.
TEST(QuilletPrint, ShownKeepsTheCarriageReturnsOfTheText) {
    struct Case {
        const char* what;
        std::string file;
        std::string shown;
    } cases[] = {
        {"CR LF lines and lone CRs in a file of LF lines",
         "x\n\x1f\nFile: t.info,  Node: Top,  Up: (dir)\n\nline one\nA lone\rCR here\r\n"
         "and two\r\r\nend\n",
         "\nFile: t.info,  Node: Top,  Up: (dir)\n\nline one\nA lone\rCR here\r\nand two\r\r\nend"},
        {"a file of CR LF lines",
         "x\r\n\x1f\r\nFile: t.info,  Node: Top,  Up: (dir)\r\n\r\nline one\r\nA lone\rCR\r\n"
         "end\r\r\r\nlast\r\n",
         "\r\nFile: t.info,  Node: Top,  Up: (dir)\r\n\r\nline one\r\nA "
         "lone\rCR\r\nend\r\r\r\nlast\r"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        Result r = RunPrint("--shown " + dir.Write("t.info", c.file) + " Top");
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.out, c.shown) << c.what;
    }
}

TEST(QuilletPrint, ShownWithParagraphsFilledToAWidth) {
    std::string file = DataDir() + "flow.info";
    Result plain = RunPrint("--shown " + file + " Lists");
    Result filled = RunPrint("--shown --width 45 " + file + " Lists");
    ASSERT_EQ(filled.status, 0) << filled.err;
    EXPECT_NE(filled.out, plain.out);
    EXPECT_NE(filled.out.find("  1. Numbered items are folded in the same\n"
                              "     way when they are long enough to reach\n"),
              std::string::npos)
        << filled.out;
    // The table keeps its lines, wider than 45 as they are.
    EXPECT_NE(filled.out.find("Name                   Meaning of the name in this table, a long "
                              "text\n                       that wraps in its column\n"),
              std::string::npos);
    Result missing = RunPrint("--shown --width 45 " + file + " Nowhere");
    EXPECT_EQ(missing.status, 1);
}

TEST(QuilletPrint, WrongUsage) {
    for (const char* args :
         {"", "--nodes", "--bogus x", "--nodes a b", "--links a", "--find x",
          "--shown --width 0 a b", "--shown --width 12x a b", "--shown --width -3 a b",
          "--shown --width 99999999999 a b", "--shown --width 60 a"}) {
        Result r = RunPrint(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
    }
}

TEST(QuilletPrint, HelpAndVersionOnStandardOutput) {
    Result help = RunPrint("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: quillet-print FILE [NODE]", 0), 0u);
    Result version = RunPrint("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
              std::string("quillet-print ") + QUILLET_VERSION);
    EXPECT_NE(version.out.find("GPL-3.0-or-later"), std::string::npos);
    // Only alone: beside other arguments they are wrong usage.
    EXPECT_EQ(RunPrint("--version --nodes x").status, 2);
}

TEST(QuilletPrint, MemoryRunningOutIsTheLoadersErrorNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    testing::TempDir dir;
    std::string text = "x\n\x1f\nFile: big,  Node: Top\n\n";
    while (text.size() < (size_t(40) << 20)) text += "a line of the one large node's text\n";
    std::string file = dir.Write("big.info", text);
    // 80 MB of address space holds the program and a 40 MB file, not the copies the engine makes of
    // it.
    std::string cmd = "ulimit -v 80000; " + std::string(QUILLET_PRINT) + " " + file +
                      " Top >/dev/null 2>" + dir.path() + "err";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    std::string err;
    Disk().ReadWhole(dir.path() + "err", err);
    EXPECT_EQ(err, "Error opening file.\n");
}

TEST(QuilletPrint, EveryInstalledManualLoadsWithoutMessage) {
    const std::string dir = "/usr/share/info";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        bool info = name == "dir" || name.find(".info") != std::string::npos;
        // Sub-files (name.info-N) are read through their main file.
        if (!info || name.find(".info-") != std::string::npos) continue;
        Result r = RunPrint("--nodes " + entry.path().string());
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_FALSE(r.out.empty()) << name;
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// --search over an Info path made for the test.
class PrintSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string text = "This is hawk.info.\n";
        for (int i = 0; i < 60; ++i) {
            text += "\x1f\nFile: hawk.info,  Node: Node " + std::to_string(i) +
                    ",  Up: Top\n\nA hawk " + std::to_string(i) + " here.\n";
        }
        text +=
            "\x1f\nFile: hawk.info,  Node: Paths,  Up: Top\n\nThe falcon sits in "
            "C:\\birds\\nest.\n\x1f\n";
        std::filesystem::create_directories(dir_.path() + "info");
        dir_.Write("info/hawk.info", text);
        setenv("INFOPATH", (dir_.path() + "info").c_str(), 1);
        setenv("MANPATH", (dir_.path() + "man").c_str(),
               1);  // no man pages unless a test puts some
        db_ = dir_.path() + "cache/lib.sqlite";
    }
    void TearDown() override {
        unsetenv("INFOPATH");
        unsetenv("MANPATH");
    }
    testing::TempDir dir_;
    std::string db_;
};

TEST_F(PrintSearch, ResultsAreTabSeparatedAndEscaped) {
    Result r = RunPrint("--search falcon --db " + db_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "hawk\tPaths\t3\ttext\tThe falcon sits in C:\\\\birds\\\\nest.\n");
    EXPECT_NE(r.err.find("Indexing manuals: 1 of 1"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(db_));
    // The index is up to date: no progress the second time.
    r = RunPrint("--search 'node 7' --db " + db_);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "hawk\tNode 7\t0\tnode\tNode 7\n");
}

TEST_F(PrintSearch, ManPagesAreResultsOfKindMan) {
    // The man path's pages are indexed beside the manuals; a page named by the query first.
    setenv("MANPATH", (DataDir() + "man").c_str(), 1);
    Result r = RunPrint("--search quillet-test --db " + db_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              "quillet-test(1)\tNAME\t0\tman\tquillet-test - a page for the tests\n");
    r = RunPrint("--search 'kind:man exits' --db " + db_);
    EXPECT_EQ(r.out.substr(0, r.out.find('\t')), "quillet-test(1)");
    EXPECT_EQ(RunPrint("--search 'kind:man falcon' --db " + db_).out, "");
}

TEST_F(PrintSearch, AtMostFiftyResults) {
    Result r = RunPrint("--search hawk --db " + db_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 50);
    r = RunPrint("--search nothingatall --db " + db_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

// A manual of more sub-files than the reader holds is indexed in part, and told so.
TEST_F(PrintSearch, AManualIndexedInPartIsTold) {
    std::string indirect = "This is many.info.\n\x1f\nIndirect:\n";
    for (int i = 1; i <= kSubFileSlots + 1; ++i) {
        const std::string n = std::to_string(i);
        indirect += "many.info-" + n + ": " + n + "\n";
        dir_.Write("info/many.info-" + n, "\x1f\nFile: many.info,  Node: N" + n + "\n\nA kite.\n");
    }
    dir_.Write("info/many.info", indirect + "\x1f\n");
    Result r = RunPrint("--search hawk --db " + db_);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("quillet-print: many has more nodes or sub-files than can be read: it "
                         "is indexed in part\n"),
              std::string::npos)
        << r.err;
}

TEST_F(PrintSearch, UsageAndAnUnusableDatabase) {
    EXPECT_EQ(RunPrint("--search").status, 2);
    EXPECT_EQ(RunPrint("--search a --db").status, 2);
    dir_.Write("file", "x");
    Result r = RunPrint("--search hawk --db " + dir_.path() + "file/lib.sqlite");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Library " + dir_.path() + "file/lib.sqlite: "), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(QuilletPrint, ManPagesFormattedAtAWidth) {
    if (!std::filesystem::exists("/usr/bin/man")) GTEST_SKIP() << "man is not installed";
    const std::string page = DataDir() + "man/man1/quillet-test.1";
    Result r = RunPrint("--shown --width 60 " + page);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 15), "QUILLET-TEST(1)");
    EXPECT_EQ(r.out.find('\b'), std::string::npos);
    EXPECT_NE(r.out.find("\n       Reads each FILE and says nothing.\n"), std::string::npos);
    EXPECT_EQ(r.out.find('\n'), 58u);  // the header line as wide as the page

    Result missing = RunPrint("'man:no-such-page-quillet(1)'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "No man page \"no-such-page-quillet(1)\" was found.\n");
}

// Without man-db, mandoc formats the pages, found along MANPATH; with neither, the reader
// is told which program is missing.
TEST(QuilletPrint, ManPagesWithoutManDb) {
    if (!std::filesystem::exists("/usr/bin/mandoc")) GTEST_SKIP() << "mandoc is not installed";
    testing::TempDir bin;
    ASSERT_EQ(::symlink("/usr/bin/mandoc", (bin.path() + "mandoc").c_str()), 0);
    const std::string env = "PATH=" + bin.path() + " MANPATH=" + DataDir() + "man";
    Result r = RunPrint("--shown 'quillet-test(1)'", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 15), "QUILLET-TEST(1)");
    EXPECT_NE(r.out.find("Reads each FILE and says nothing."), std::string::npos);
    Result missing = RunPrint("--shown 'no-such-page-quillet(1)'", env);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "No man page \"no-such-page-quillet(1)\" was found.\n");

    testing::TempDir empty;
    Result none = RunPrint(DataDir() + "man/man1/quillet-test.1", "PATH=" + empty.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.rfind("Man pages cannot be shown: the man program could not be run", 0), 0u)
        << none.err;
}

// A node text found damaged in the index (a frame cut short) is read again from its
// manual before quillet-print ends: the next search places the line again.
TEST_F(PrintSearch, ADamagedNodeTextIsIndexedAgain) {
    const std::string line = "hawk\tPaths\t3\ttext\tThe falcon sits in C:\\\\birds\\\\nest.\n";
    ASSERT_EQ(RunPrint("--search falcon --db " + db_).out, line);
    Database(db_).Exec("UPDATE nodes SET body = x'28b52ffd' WHERE fold = 'paths'");
    Result r = RunPrint("--search falcon --db " + db_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\t')), "hawk");
    r = RunPrint("--search falcon --db " + db_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, line);
    EXPECT_EQ(r.err, "");
}

TEST_F(PrintSearch, AFileThatIsNoIndexIsLeftUntouched) {
    std::string notes = dir_.Write("notes.txt", "my notes\n");
    Result r = RunPrint("--search hawk --db " + notes);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quillet-print: " + notes +
                         " is not a library index of Quillet's: it is left untouched\n");
    std::ifstream f(notes);
    std::string kept((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "my notes\n");
    // Its own index, named again, is used.
    EXPECT_EQ(RunPrint("--search hawk --db " + db_).status, 0);
    EXPECT_EQ(RunPrint("--search hawk --db " + db_).status, 0);
}

TEST(PrintSearchTogether, ThreePrintsAndTwoWindowsOnAFreshLibraryAllSucceed) {
    // 2,000 manuals that no index holds yet; every program starts its update at once.
    testing::TempDir dir;
    std::string info = dir.path() + "info";
    std::filesystem::create_directories(info);
    for (int m = 0; m < 2000; ++m) {
        std::string name = "m" + std::to_string(m);
        std::string text = "This is " + name + ".info.\n";
        // 50 KB each, 100 MB in all: a first build takes seconds, longer than SQLite's
        // busy timeout, as on a real system's manuals.
        for (int n = 0; n < 5; ++n) {
            text += "\x1f\nFile: " + name +
                    ".info,  Node: " + (n ? "N" + std::to_string(n) : "Top") + ",  Up: Top\n\n";
            for (int l = 0; l < 250; ++l)
                text += "A kestrel " + std::to_string(m * 1000 + n * 250 + l) + " hovers over w" +
                        std::to_string(l * 7 + n) + ".\n";
        }
        dir.Write("info/" + name + ".info", text + "\x1f\n");
    }
    setenv("INFOPATH", info.c_str(), 1);
    setenv("MANPATH", (dir.path() + "man").c_str(), 1);
    std::string db = dir.path() + "cache/library.sqlite";
    std::string cmd;
    for (int i = 0; i < 3; ++i) {
        cmd += std::string(QUILLET_PRINT) + " --search kestrel --db " + db + " >" + dir.path() +
               "out" + std::to_string(i) + " 2>" + dir.path() + "err" + std::to_string(i) +
               "; echo $? >" + dir.path() + "status" + std::to_string(i) + " &\n";
    }
    FILE* prints = popen(("(" + cmd + "wait) 2>&1").c_str(), "r");
    // The two windows: each page's library updates in the background and is searched
    // while it does.
    std::vector<std::unique_ptr<Library>> windows;
    std::vector<UpdateReport> reports(2);
    for (int w = 0; w < 2; ++w) {
        windows.push_back(std::make_unique<Library>(db, InfoPathFolders()));
        windows.back()->StartUpdate({}, [&reports, w](const UpdateReport& r) { reports[w] = r; });
    }
    while (windows[0]->Updating() || windows[1]->Updating()) {
        for (auto& w : windows) w->Search("kestrel", 50, false);
    }
    for (auto& w : windows) w->Wait();
    pclose(prints);
    unsetenv("INFOPATH");
    unsetenv("MANPATH");
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(reports[w].error.empty()) << "window " << w << ": " << reports[w].error;
        EXPECT_EQ(windows[w]->Search("kestrel", 50, false).size(), 50u) << "window " << w;
        EXPECT_EQ(windows[w]->Counts().manuals, 2000) << "window " << w;
    }
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i), out, err, status;
        Disk().ReadWhole(dir.path() + "out" + n, out);
        Disk().ReadWhole(dir.path() + "err" + n, err);
        Disk().ReadWhole(dir.path() + "status" + n, status);
        EXPECT_EQ(status, "0\n") << "print " << i << ": " << err;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 50) << "print " << i << ": " << err;
        EXPECT_EQ(err.find("locked"), std::string::npos) << "print " << i << ": " << err;
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The "File: ... Node: ..." line a program printed first: what node it showed.
std::string HeaderLine(const std::string& out) {
    size_t at = out.find("File: ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// A shell command's output, messages and exit status.
Result RunShell(const std::string& command) {
    testing::TempDir dir;
    Result r;
    FILE* p = popen((command + " 2>" + dir.path() + "err").c_str(), "r");
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    Disk().ReadWhole(dir.path() + "err", r.err);
    return r;
}

std::string Quoted(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += " '" + a + "'";
    return out;
}

// A name and items read as GNU info reads them: each row lands where `info --output -`
// lands, over a small Info path of our own and, where installed, over coreutils.
TEST(QuilletPrint, NamesAndItemsLandWhereGnuInfoLands) {
    testing::TempDir path, home;
    path.Write("dir",
               "\x1f\nFile: dir\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n\n"
               "Testing\n"
               "* Reading: (reading).        Reading with keys.\n"
               "* second thing: (reading)Alpha Two.   A section.\n");
    std::filesystem::copy_file(DataDir() + "reading.info", path.path() + "reading.info");
    std::filesystem::copy_file(DataDir() + "sample.info", path.path() + "sample.info");
    struct Row {
        bool coreutils;  // over /usr/share/info
        std::vector<std::string> args;
        const char* node;  // the node shown ("" for none)
        bool fails;        // a message, and exit status 1
    } rows[] = {
        {false, {"reading"}, "Top", false},
        {false, {"second thing"}, "Alpha Two", false},  // the Directory's entry
        {false, {"sec"}, "Alpha Two", false},           // an entry by its beginning
        {false, {"reading", "alpha"}, "Alpha", false},
        {false, {"reading", "alpha", "alpha t"}, "Alpha Two", false},
        {false, {"reading", "deep line"}, "Long", false},  // an index entry
        {false, {"sample", "getting"}, "Getting Started", false},
        {false, {"reading", "nosuch"}, "Top", true},  // the node reached, and a message
        {false, {"nosuch"}, "", true},
        {true, {"ls"}, "ls invocation", false},
        {true, {"coreutils", "ls invocation"}, "ls invocation", false},
        {true, {"coreutils", "dir"}, "dir invocation", false},
        {true, {"coreutils", "Sort"}, "sort invocation", false},
        {true, {"coreutils", "file space"}, "File space usage", false},
        {true, {"coreutils", "Directory listing", "ls"}, "ls invocation", false},
    };
    bool haveInfo = std::system("command -v info >/dev/null 2>&1") == 0;
    bool haveCoreutils = std::filesystem::exists("/usr/share/info/coreutils.info.gz");
    for (const Row& row : rows) {
        if (row.coreutils && !haveCoreutils) continue;
        std::string env = "HOME=" + home.path() + " XDG_CACHE_HOME=" + home.path() +
                          " INFOPATH=" + (row.coreutils ? "/usr/share/info" : path.path()) + " ";
        Result ours = RunShell(env + QUILLET_PRINT + Quoted(row.args));
        std::string shown = HeaderLine(ours.out);
        EXPECT_EQ(ours.status, row.fails ? 1 : 0) << Quoted(row.args) << ours.err;
        EXPECT_EQ(ours.err.empty(), !row.fails) << Quoted(row.args) << ours.err;
        if (*row.node) {
            EXPECT_NE(shown.find(std::string("Node: ") + row.node + ","), std::string::npos)
                << Quoted(row.args) << ": " << shown;
        } else {
            EXPECT_EQ(shown, "") << Quoted(row.args);
        }
        if (!haveInfo) continue;  // the comparison rows need GNU info
        std::string theirs = RunShell(env + "info --output -" + Quoted(row.args)).out;
        std::string node = *row.node ? shown.substr(shown.find("Node: ")) : std::string();
        std::string gnu = HeaderLine(theirs);
        EXPECT_EQ(gnu.empty() ? gnu : gnu.substr(gnu.find("Node: ")), node) << Quoted(row.args);
    }
}

// Images print as `info -o -` prints them, whether their file is there or not: the text
// picture, else the description, else nothing (display.info is made by makeinfo). Where
// GNU info is installed its output is the reference as well.
TEST(QuilletPrint, ShownImagesAsGnuInfoPrintsThem) {
    const std::string file = DataDir() + "display.info";
    Result r = RunPrint("--shown " + file + " Pictures");
    EXPECT_EQ(r.status, 0);
    for (const char* part :
         {"manual:\n\nFigure one\n\n\n", "description:\n\nLost picture\n\n\n",
          "nothing to say:\n\n\n\n\n", "characters:\n\n+-------+\n| a \"b\" |\n+-------+\n"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    EXPECT_EQ(r.out.find('['), std::string::npos) << r.out;
    if (std::system("command -v info >/dev/null 2>&1") != 0) return;
    testing::TempDir home;
    Result theirs = RunShell("HOME=" + home.path() + " info -f " + file + " -n Pictures -o -");
    ASSERT_EQ(r.out.substr(0, 1), "\n");
    EXPECT_EQ(r.out.substr(1) + "\n", theirs.out);
}

}  // namespace
}  // namespace quillet
