// SPDX-License-Identifier: GPL-3.0-or-later
// Node bytes as the text that is indexed: cookies out, decoded as the view decodes.
#include "library/shown_text.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

std::string Cookie(const std::string& inside) {
    return std::string("\0\b[", 3) + inside + std::string("\0\b]", 3);
}

TEST(ShownText, CookiesAndCodings) {
    struct Case {
        std::string bytes, coding, want;
    };
    const Case cases[] = {
        {"plain text\n", "", "plain text\n"},
        {Cookie("index") + "\n* Menu:\n", "", "\n* Menu:\n"},
        {"a" + Cookie("image src=\"x.png\" alt=\"A \\\"cat\\\"\" text=\"T\"") + "b", "",
         "aA \"cat\"b"},
        {"a" + Cookie("image src=\"x.png\"") + "b", "", "ab"},
        {"a" + Cookie("imagery") + "b", "", "ab"},
        {"one" + Cookie("x\ny\n") + "two\n", "", "one\n\ntwo\n"},  // its line feeds stay
        {std::string("\0\b[never closed", 15), "", std::string("\0\b[never closed", 15)},
        {"crlf\r\nline\r\n", "", "crlf\nline\n"},
        {"caf\xc3\xa9", "", "caf\xc3\xa9"},
        {"caf\xe9", "", "caf\xc3\xa9"},                            // not UTF-8: ISO-8859-1
        {"caf\xe9 \xc3\xa9", "", "caf\xc3\xa9 \xc3\x83\xc2\xa9"},  // mixed: all ISO-8859-1
        {"caf\xc3\xa9", "iso-8859-1", "caf\xc3\x83\xc2\xa9"},      // as declared
        {"bad \xff", "utf-8", "bad \xef\xbf\xbd"},
        {"\xa4", "iso-8859-15", "\xe2\x82\xac"},  // a declared single-byte coding
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownUtf8(c.bytes, c.coding), c.want) << c.bytes;
}

TEST(ShownText, NodeCoding) {
    EXPECT_EQ(NodeCoding("ascii", ""), "utf-8");
    EXPECT_EQ(NodeCoding("caf\xc3\xa9", ""), "utf-8");
    EXPECT_EQ(NodeCoding("caf\xe9", ""), "iso-8859-1");
    EXPECT_EQ(NodeCoding("caf\xc3\xa9", "koi8-r"), "koi8-r");
    // An entry that is valid UTF-8 alone still reads as the ISO-8859-1 node it is in.
    std::string node = "\xe9t\xe9 \xc3\xa9";
    EXPECT_EQ(ShownUtf8("\xc3\xa9", NodeCoding(node, "")), "\xc3\x83\xc2\xa9");
}

}  // namespace
}  // namespace quillet
