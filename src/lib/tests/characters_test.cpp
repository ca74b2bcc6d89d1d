// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes as characters: one position per byte on screen, decoded by the declared coding,
// else as UTF-8 when valid, else as ISO-8859-1.
#include "lib/characters.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace quillet {
namespace {

TEST(Characters, OnePositionPerByteWithFillers) {
    struct Case {
        std::string bytes;
        std::string coding;
        std::u16string shown;  // with fillers
        std::u16string plain;  // without
    } cases[] = {
        {"caf\xc3\xa9\r\n", "", u"caf\u00e9\uFDD0\uFDD0\n", u"caf\u00e9\n"},
        {"\xf0\x9f\x98\x80!", "", u"\U0001F600\uFDD0\uFDD0!",
         u"\U0001F600!"},                                              // two units, two fillers
        {"caf\xe9", "", u"caf\u00e9", u"caf\u00e9"},                   // not UTF-8: Latin-1
        {"\xc3\xa9", "iso-8859-1", u"\u00c3\u00a9", u"\u00c3\u00a9"},  // the declared coding wins
        {"\xc1\xc2", "koi8-r", u"\u0430\u0431", u"\u0430\u0431"},      // a single-byte coding
        // The text's own zero-width space is a character like any other.
        {"a\xe2\x80\x8b"
         "b",
         "", u"a\u200B\uFDD0\uFDD0b", u"a\u200Bb"},
        {"\xef\xb7\x90", "", u"\uFFFD\uFDD0\uFDD0", u"\uFDD0"},      // no filler of the text's
        {"\xc3\xa9", "no-such-coding", u"\u00e9\uFDD0", u"\u00e9"},  // unknown: as if undeclared
    };
    for (const Case& c : cases) {
        std::u16string shown = DecodeCharacters(c.bytes, c.coding, true);
        EXPECT_EQ(shown, c.shown) << c.bytes;
        EXPECT_EQ(shown.size(), c.bytes.size()) << c.bytes;
        EXPECT_EQ(DecodeCharacters(c.bytes, c.coding, false), c.plain) << c.bytes;
    }
}

// Latin-9 is decoded without iconv; every byte must read as iconv reads it.
TEST(Characters, Latin9AsIconvReadsIt) {
    iconv_t cd = iconv_open("UTF-8", "ISO-8859-15");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr)
    for (int b = 1; b < 256; ++b) {
        if (b == '\r') continue;  // left out as a filler, in every coding
        char in = static_cast<char>(b);
        char out[8];
        char* ip = &in;
        char* op = out;
        size_t il = 1, ol = sizeof out;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << b;
        const std::string expected(out, static_cast<size_t>(op - out));
        for (const char* name : {"iso-8859-15", "latin-9"}) {
            EXPECT_EQ(Utf8FromUtf16(DecodeCharacters(std::string(1, in), name, false)), expected)
                << name << " byte " << b;
        }
    }
    iconv_close(cd);
}

TEST(Characters, EncodingTypedTextAndPrinting) {
    EXPECT_EQ(EncodeCharacters("caf\xc3\xa9", "iso-8859-1"), "caf\xe9");
    EXPECT_EQ(EncodeCharacters("caf\xc3\xa9", ""), "caf\xc3\xa9");
    EXPECT_EQ(Utf8FromUtf16(u"caf\u00e9 \U0001F600"), "caf\xc3\xa9 \xf0\x9f\x98\x80");
    EXPECT_TRUE(DecodesAsUtf8("caf\xc3\xa9", ""));
    EXPECT_FALSE(DecodesAsUtf8("caf\xe9", ""));
    EXPECT_FALSE(DecodesAsUtf8("caf\xc3\xa9", "koi8-r"));
}

}  // namespace
}  // namespace quillet
