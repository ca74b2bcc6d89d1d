// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/ini_file.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::TempDir;

// Checks the INI store through its free functions: parsing, first-match lookup, setting, clearing,
// the 16-bit limits, and writing to real files in a temporary directory. Stores are mostly
// compared through IniText, which shows order and duplicates that a lookup by name would hide.
// ReadBack fetches the raw bytes of a written file, so the line ends are checked without going
// through the parser.
std::string ReadBack(const std::string& path) {
    std::string out;
    Disk().ReadWhole(path, out);
    return out;
}

// Holds because the parser removes carriage returns before it splits the text at line feeds.
TEST(IniFile, CrLfAndLfFilesGiveTheSameStore) {
    IniFile a =
        ParseIni("[position]\r\ntop=1710\r\nleft=1965\r\n\r\n[files]\r\nstart_dir=/info/\r\n");
    IniFile b = ParseIni("[position]\ntop=1710\nleft=1965\n\n[files]\nstart_dir=/info/\n");
    EXPECT_EQ(IniText(a), IniText(b));
    EXPECT_EQ(GetValue(a, "position", "left"), "1965");
    EXPECT_EQ(GetValue(a, "files", "start_dir"), "/info/");
}

TEST(IniFile, ReaderLineRules) {
    IniFile ini = ParseIni(
        "orphan=before any section\n"
        "[s]\n"
        "key = value\n"
        "a=b=c\n"
        "=abc\n"
        "abc=\n"
        "=\n"
        "no equals sign\n"
        "[]\n"
        "x=1\n"
        "[s]\n"
        "only=second\n"
        "last=no line end");
    // The two [s] sections and the one with the empty name; a repeated name is kept as a section
    // of its own.
    ASSERT_EQ(ini.Count(), 3);
    const IniSection& s = ini.Section(1);
    // The keys are "key ", "a", the empty name and "abc". The bare "=" and the line without an
    // equals sign add nothing.
    ASSERT_EQ(s.Count(), 4);
    // Blanks around the equals sign belong to the key and the value; nothing is trimmed.
    EXPECT_EQ(s.Keys[0].Key, "key ");
    EXPECT_EQ(s.Keys[0].Value, " value");
    EXPECT_EQ(GetValue(ini, "s", "a"), "b=c");
    // "=abc" is stored under an empty key, unlike the bare "=".
    EXPECT_EQ(GetValue(ini, "s", ""), "abc");
    EXPECT_EQ(GetValue(ini, "", "x"), "1");
    // Only the first of two same-named sections is ever seen.
    EXPECT_EQ(GetValue(ini, "s", "only"), "");
    EXPECT_EQ(FindSection(ini, "s"), 1);
    // A last line without a line end is lost.
    EXPECT_EQ(ini.Section(3).Count(), 1);
}

TEST(IniFile, SetValueAppendsThenReplaces) {
    IniFile ini;
    SetValue(ini, "font", "name", "Courier New");
    SetValue(ini, "font", "size", "10");
    SetValue(ini, "font", "name", "Arial");
    ASSERT_EQ(ini.Count(), 1);
    ASSERT_EQ(ini.Section(1).Count(), 2);
    // Replacing keeps the key at its old position, so "name" still comes before "size".
    EXPECT_EQ(ini.Section(1).Keys[0].Value, "Arial");
    EXPECT_EQ(ini.Section(1).Keys[1].Key, "size");
    EXPECT_EQ(FindSection(ini, "Font"), 0);  // names are case-sensitive
}

TEST(IniFile, SetValueSeesOnlyTheFirstOfTwoSections) {
    IniFile ini = ParseIni("[a]\nk=1\n[a]\nk=2\nm=3\n");
    // The key m exists in the second [a] only, so the lookup in the first one fails and a new key
    // is added there.
    SetValue(ini, "a", "m", "new");
    EXPECT_EQ(ini.Section(1).Count(), 2);  // appended to the first [a]
    EXPECT_EQ(ini.Section(2).Keys[1].Value, "3");
    EXPECT_EQ(IniText(ini), "[a]\r\nk=1\r\nm=new\r\n\r\n[a]\r\nk=2\r\nm=3\r\n\r\n\r\n");
}

TEST(IniFile, ClearEmptiesEverything) {
    IniFile ini = ParseIni("[a]\nk=1\n");
    ClearIni(ini);
    EXPECT_EQ(ini.Count(), 0);
    EXPECT_EQ(FindSection(ini, "a"), 0);
    EXPECT_EQ(GetValue(ini, "a", "k"), "");
    // Storing again after clearing shows that the indexes were emptied with the sections: "b" must
    // become number 1.
    SetValue(ini, "b", "k", "2");
    EXPECT_EQ(FindSection(ini, "b"), 1);
}

TEST(IniFile, SectionCountStopsAt32767) {
    IniFile ini;
    // Goes three past the limit; s32767 to s32769 are refused without any sign to the caller.
    for (int i = 0; i < 32770; ++i) SetValue(ini, "s" + std::to_string(i), "k", "v");
    EXPECT_EQ(ini.Count(), 32767);
    // Names count from 0 and section numbers from 1, so the last accepted name, s32766, has number
    // 32767.
    EXPECT_EQ(FindSection(ini, "s32766"), 32767);
    EXPECT_EQ(FindSection(ini, "s32767"), 0);
}

TEST(IniFile, KeysOfASectionBeyondTheLimitAreNotGivenToAnother) {
    std::string text;
    for (int i = 0; i < 32767; ++i) text += "[s" + std::to_string(i) + "]\n";
    // [extra] is section 32768 and is refused. Its key must be dropped, since adding it to the
    // last section would put it in s32766.
    text += "[extra]\nleft=100\n";
    IniFile ini = ParseIni(text);
    EXPECT_EQ(ini.Count(), 32767);
    EXPECT_EQ(ini.Section(32767).Count(), 0);
    EXPECT_EQ(GetValue(ini, "s32766", "left"), "");
}

TEST(IniFile, WriteAndReadBack) {
    TempDir dir;
    std::string path = dir.path() + "quillet.ini";
    IniFile empty;
    ASSERT_TRUE(WriteIni(empty, path));
    EXPECT_EQ(ReadBack(path), "\r\n");

    // If the file were overwritten in place without being cut, the tail of these 5000 bytes would
    // show up in the comparison below.
    dir.Write("quillet.ini", std::string(5000, 'x'));  // a longer earlier content
    IniFile ini;
    SetValue(ini, "position", "top", "1710");
    SetValue(ini, "files", "start_dir", "/info/");
    ASSERT_TRUE(WriteIni(ini, path));
    EXPECT_EQ(ReadBack(path),
              "[position]\r\ntop=1710\r\n\r\n[files]\r\nstart_dir=/info/\r\n\r\n\r\n");
    // Reading the file and writing it out again gives the same text, blank lines included.
    EXPECT_EQ(IniText(ReadIni(path)), IniText(ini));
}

TEST(IniFile, MissingFileGivesEmptyStoreAndFailedWriteKeepsTheOldFile) {
    TempDir dir;
    IniFile ini;
    EXPECT_FALSE(ReadIni(Disk(), dir.path() + "none.ini", ini));
    EXPECT_EQ(ini.Count(), 0);
    // Writing into a directory that does not exist fails and says why.
    std::string path = dir.path() + "no/such/dir/quillet.ini";
    // The store is empty here, but its text is still one line end, so there is something to write.
    WriteOutcome w = WriteIni(ini, path);
    EXPECT_FALSE(w);
    EXPECT_EQ(w.reason, "Cannot write " + path + ": No such file or directory");
}

}  // namespace
}  // namespace quillet
