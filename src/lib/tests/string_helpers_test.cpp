// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/string_helpers.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Runs the string helpers on small fixed inputs, chosen mostly for their edges: empty texts,
// missing separators, signs without digits. Two tests touch state of the whole process: the locale
// test puts the old setting back, while the InitGlobals test leaves AppDir at the directory of the
// test program.
TEST(ReplaceStr, Examples) {
    struct Case {
        std::string text, find, with, expected;
    } cases[] = {
        {"a\r\nb\r\n", "\r", "", "a\nb\n"},
        {"aaa", "aa", "b", "ba"},     // no overlap
        {"aba", "a", "aa", "aabaa"},  // the replacement is not scanned again
        {"", "\r", "", ""},
        {"xyz", "q", "r", "xyz"},
        {"abab", "ab", "-", "--"},  // ends with the search text
        {"abc", "", "x", "abc"},    // empty search text: unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceStr(c.text, c.find, c.with), c.expected) << c.text;
}

TEST(NumStr, NoLeadingBlankAndPointDecimals) {
    EXPECT_EQ(NumStr(int16_t{0}), "0");
    EXPECT_EQ(NumStr(int32_t{1710}), "1710");
    EXPECT_EQ(NumStr(int16_t{-60}), "-60");
    // 9.75 and -0.5 are exact in binary, so their shortest text is certain.
    EXPECT_EQ(NumStr(9.75f), "9.75");
    EXPECT_EQ(NumStr(-0.5f), "-0.5");
    // Written as a subtraction because 2147483648 by itself does not fit in 32 bits.
    EXPECT_EQ(NumStr(int32_t{-2147483647 - 1}), "-2147483648");
}

TEST(NumStr, IgnoresTheLocale) {
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text that old points to.
    std::string saved = old ? old : "C";
    // setlocale returns null when the system lacks this locale, and the check is then skipped.
    // German uses a decimal comma, which would show up in the result.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(NumStr(9.75f), "9.75");
    }
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PathHelpers, Examples) {
    EXPECT_EQ(StripPath("/info/emacs.inf"), "emacs.inf");
    EXPECT_EQ(StripPath("emacs.inf"), "");
    EXPECT_EQ(StripPath("/info/"), "");
    EXPECT_EQ(GetPath("/info/emacs.inf"), "/info/");
    EXPECT_EQ(GetPath("emacs.inf"), "");
    EXPECT_EQ(GetPath("/info/"), "/info/");
    EXPECT_EQ(GetExt("emacs.inf"), "inf");
    EXPECT_EQ(GetExt("a.tar.gz"), "gz");
    EXPECT_EQ(GetExt("emacs-1"), "");
    EXPECT_EQ(GetExt("file."), "");
    EXPECT_EQ(GetExt("/x.y/file"), "y/file");  // a dot in a directory counts
}

TEST(InitGlobals, AppDirEndsWithOneSeparator) {
    InitGlobals("/opt/tools");
    EXPECT_EQ(AppDir, "/opt/tools/");
    // The root already ends with a separator, so none is added.
    InitGlobals("/");
    EXPECT_EQ(AppDir, "/");
    // The real directory depends on where the test runs, so only its ending is checked.
    InitGlobals();
    ASSERT_FALSE(AppDir.empty());
    EXPECT_EQ(AppDir.back(), '/');
}

TEST(ReadNumber, LeadingNumberOrZero) {
    EXPECT_EQ(ReadNumber("  42abc"), 42);
    EXPECT_EQ(ReadNumber("-60"), -60);
    EXPECT_EQ(ReadNumber("9.75"), 9.75);
    EXPECT_EQ(ReadNumber("abc"), 0);
    EXPECT_EQ(ReadNumber(""), 0);
    // A sign without digits is not a number.
    EXPECT_EQ(ReadNumber("-"), 0);
}

}  // namespace
}  // namespace quillet
