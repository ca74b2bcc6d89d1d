// SPDX-License-Identifier: GPL-3.0-or-later
// The Info path, the manuals of its folders, and finding a file along it.
#include "core/info_path.h"

#include <gtest/gtest.h>

#include <set>

#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::TempDir;

// Checks how the list of Info folders is built and how it is searched. InfoPathFolders makes the
// list from INFOPATH and the defaults, with a slash at the end of a folder so that a file name can
// be appended directly. FolderHolding and ManualsOnPath go through such a list in order and let
// the first match win, while DirFiles collects the dir files along it. The first tests pass
// lambdas in place of the disk; later ones use temporary folders. LooksLikeInfoFile judges a file
// by its content.
TEST(InfoPath, FoldersFromInfopath) {
    const std::vector<std::string> defaults = {"/h/.local/share/info/", "/usr/local/share/info/",
                                               "/usr/share/info/"};
    // Reports any folder as present, so none is dropped from the expected lists.
    auto all = [](const std::string&) { return true; };
    struct Case {
        std::optional<std::string> infopath;
        std::vector<std::string> want;
    };
    // Puts the defaults where the empty element of INFOPATH stood: "/a::/b" becomes /a/, the three
    // defaults, then /b/.
    auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), defaults.begin(), defaults.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const Case cases[] = {
        {std::nullopt, defaults},
        {std::string(), defaults},  // set but empty: one empty element
        {std::string("/a"), {"/a/"}},
        {std::string("/a/:/b"), {"/a/", "/b/"}},
        {std::string("/a:"), with({"/a/"}, {})},  // a trailing colon adds the defaults
        {std::string(":/a"), with({}, {"/a/"})},
        {std::string("/a::/b"), with({"/a/"}, {"/b/"})},
        {std::string("/a:/a/:/usr/share/info"), {"/a/", "/usr/share/info/"}},  // each once
        {std::string("/usr/share/info:"),
         {"/usr/share/info/", "/h/.local/share/info/", "/usr/local/share/info/"}},
        {std::string("info:.:/b"), {"/w/info/", "/w/", "/b/"}},  // relative to the current folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InfoPathFolders(c.infopath, "/h", all, "/w"), c.want)
            << (c.infopath ? *c.infopath : "(unset)");
    }
    // Without a home folder the first default is left out; missing folders are dropped.
    auto some = [](const std::string& f) { return f != "/usr/local/share/info/" && f != "/gone/"; };
    // The trailing colon brings in the defaults; the empty home and the two missing folders then
    // leave just one.
    EXPECT_EQ(InfoPathFolders(std::string("/gone:"), "", some),
              std::vector<std::string>{"/usr/share/info/"});
}

TEST(InfoPath, FoldersOfTheProcess) {
    TempDir a, b;
    // The variable belongs to the whole process, so it is removed again below. A failed EXPECT
    // does not leave the test, so the removal still happens.
    setenv("INFOPATH", (a.path() + ":/no/such/folder:" + b.path()).c_str(), 1);
    EXPECT_EQ(InfoPathFolders(), (std::vector<std::string>{a.path(), b.path()}));
    unsetenv("INFOPATH");
}

TEST(InfoPath, FolderHoldingAManualAndTheDirFiles) {
    const std::set<std::string> files = {"/a/one.info", "/a/dir",     "/b/two.info.gz",
                                         "/b/one.info", "/b/three",   "/c/dir.gz",
                                         "/c/long.inf", "/d/dir.info"};
    // Takes the place of the disk: a path exists if it is in the set, so the result shows which
    // spellings of a name are tried.
    auto exists = [&](const std::string& p) { return files.count(p) > 0; };
    const std::vector<std::string> path = {"/a/", "/b/", "/c/", "/d/"};
    const std::pair<const char*, const char*> cases[] = {
        {"one", "/a/"},               // with ".info" appended; the first folder wins
        {"two", "/b/"},               // ".info" and ".gz" appended
        {"two.info", "/b/"},          // as written, ".gz" appended
        {"three", "/b/"},             // as written
        {"long.information", "/c/"},  // the extension cut to three characters
        {"four", ""},
        {"", ""},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(FolderHolding(name, path, exists), folder) << name;
    // Named as the loader names them: no ".gz".
    EXPECT_EQ(DirFiles(path, exists),
              (std::vector<std::string>{"/a/dir", "/c/dir", "/d/dir.info"}));
}

TEST(InfoPath, DirFilesOnDisk) {
    TempDir a, b, c;
    a.Write("dir", "x");
    c.Write("dir.gz", "x");
    std::vector<std::string> path = {a.path(), b.path(), c.path()};
    EXPECT_EQ(DirFiles(path), (std::vector<std::string>{a.path() + "dir", c.path() + "dir"}));
    EXPECT_EQ(FolderHolding("dir", {b.path(), c.path()}), c.path());
}

// A separator line followed by a header line, which is enough for a file to count as Info.
const std::string kInfo = "\x1f\nFile: x,  Node: Top\n\nText\n";

TEST(InfoPath, ManualsOfAFolder) {
    TempDir d;
    // Of these names a.info and b.info lead to manuals. Numbered parts belong to their main file,
    // orphan.info-1 has none to belong to, and dir files, the hidden name and the other extensions
    // are left out.
    for (const char* name :
         {"a.info", "a.info-1", "a.info-2.gz", "a.info-10", "b.info", "b.info.gz", "dir", "dir.gz",
          "dir.info", "notes.txt", ".hidden.info", "orphan.info-1", "c-1", "x.info.bz2"}) {
        d.Write(name, kInfo);
    }
    d.Write("c", "Preamble\n" + kInfo);
    d.Write("readme", "no separator here\n");
    std::vector<InstalledManual> got = ManualsInFolder(d.path());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "a");
    EXPECT_EQ(got[0].path, d.path() + "a.info");
    // Ordered by number, not by bytes: a plain sort would put a.info-10 before a.info-2.gz.
    EXPECT_EQ(got[0].subFiles,
              (std::vector<std::string>{d.path() + "a.info-1", d.path() + "a.info-2.gz",
                                        d.path() + "a.info-10"}));
    EXPECT_EQ(got[1].name, "b");
    EXPECT_EQ(got[1].path, d.path() + "b.info");  // before b.info.gz in byte order
    EXPECT_TRUE(got[1].subFiles.empty());
    EXPECT_EQ(got[2].name, "c");  // a name without extension that holds an Info file
    EXPECT_EQ(got[2].subFiles, std::vector<std::string>{d.path() + "c-1"});

    EXPECT_TRUE(ManualsInFolder(d.path() + "missing/").empty());
}

TEST(InfoPath, AnEarlierFolderHidesTheSameName) {
    TempDir a, b;
    a.Write("one.info.gz", kInfo);
    b.Write("one.info", kInfo);
    b.Write("two.info", kInfo);
    // Both folders hold a manual named "one" under different file names. The comparison is by the
    // name without its extensions, so the file in the first folder hides the other.
    std::vector<InstalledManual> got = ManualsOnPath({a.path(), b.path()});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].path, a.path() + "one.info.gz");
    EXPECT_EQ(got[1].path, b.path() + "two.info");
}

TEST(InfoPath, LooksLikeInfoFile) {
    TempDir d;
    // One literal below is split after the separator byte because the F of "File" is a hexadecimal
    // digit and would be read into the escape.
    const std::pair<std::string, bool> cases[] = {
        {kInfo, true},
        {"\x1f\r\nnode: Top\n", true},
        {"intro\n\x1f\nIndirect:\nx-1: 10\n", true},
        {"\x1f\nTag Table:\n", true},
        {"\x1f\nSomething else\n", false},
        {"\x1f"
         "File: x\n",
         false},  // not a separator line
        {"plain text\n", false},
        {"", false},
    };
    int k = 0;
    for (const auto& [text, want] : cases) {
        // The counter gives a fresh file name to each text, so no case reads what an earlier one
        // wrote.
        EXPECT_EQ(LooksLikeInfoFile(d.Write("f" + std::to_string(k++), text)), want) << text;
    }
    EXPECT_FALSE(LooksLikeInfoFile(d.path() + "missing"));
}

}  // namespace
}  // namespace quillet
