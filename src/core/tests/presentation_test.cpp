// SPDX-License-Identifier: GPL-3.0-or-later
// The display step: hidden markup, images and their fallbacks, footnote and address
// links, overlong lines; on hand-made texts and on the makeinfo fixture display.info.
#include "core/presentation.h"

#include <gtest/gtest.h>

#include "core/markup_cookies.h"
#include "core/node_jump.h"
#include "core/shown_links.h"
#include "lib/characters.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TestEngine;

// The length is spelled out because the literal holds NUL bytes: built from a plain character
// pointer, the string would end before its first byte. Eleven is three bytes of opening, five of
// "index" and three of closing.
const std::string kIndex("\0\b[index\0\b]", 11);

// Wraps the text between an opening and a closing of three bytes each, so the result is always six
// bytes longer than what is inside. The expected lengths below count on that.
std::string Cookie(const std::string& inside) {
    return std::string("\0\b[", 3) + inside + std::string("\0\b]", 3);
}

// Ranges are byte offset and length and take in both markers. In the second case the 17 bytes
// inside make a cookie of 23 at offset 1, "b" stands at 24, and the index marker starts at 25.
TEST(MarkupCookies, FoundWithTheirAttributes) {
    struct Case {
        std::string text;
        std::vector<ByteRange> ranges;
        std::string name;  // of the first
    } cases[] = {
        {"Index\n" + kIndex + "\n* Menu:", {{6, 11}}, "index"},
        {"a" + Cookie("image src=\"a.png\"") + "b" + kIndex, {{1, 23}, {25, 11}}, "image"},
        {std::string("\0\b[index no end", 15), {}, ""},            // an opening alone is text
        {std::string("\0\b[x ", 5) + kIndex, {{5, 11}}, "index"},  // the nearer opening starts it
        {std::string("\0\b]", 3) + "text" + std::string("\0\b[", 3),
         {},
         ""},  // closing before opening
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        std::vector<MarkupCookie> found = FindCookies(c.text);
        EXPECT_EQ(CookieRanges(c.text), c.ranges);
        // The sizes must agree before the first cookie is looked at; a case that expects no range
        // has no name to compare.
        ASSERT_EQ(found.size(), c.ranges.size());
        if (!found.empty()) {
            EXPECT_EQ(found[0].name, c.name);
        }
    }
    // Within a quoted value a backslash keeps the next quote or backslash as a plain character,
    // and a line feed is part of the value. An attribute that is not there gives a null pointer,
    // so callers have to test for it before reading.
    MarkupCookie image =
        FindCookies(Cookie("image src=\"pic.png\" alt=\"Say \\\"hi\\\"\" text=\"a\\\\b\nc\""))[0];
    ASSERT_NE(image.Attribute("src"), nullptr);
    EXPECT_EQ(*image.Attribute("src"), "pic.png");
    EXPECT_EQ(*image.Attribute("alt"), "Say \"hi\"");
    EXPECT_EQ(*image.Attribute("text"), "a\\b\nc");
    EXPECT_EQ(image.Attribute("title"), nullptr);
}

// Each of the 200000 openings is four bytes, so the one complete cookie starts at 800000. Looking
// for a closing from every opening anew would cross the text 200000 times; the result would be the
// same, but the test would crawl.
TEST(MarkupCookies, ManyOpeningsWithoutClosingStayLinear) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += std::string("\0\b[x", 4);
    text += kIndex;
    EXPECT_EQ(CookieRanges(text), (std::vector<ByteRange>{{800000, 11}}));
}

TEST(Presentation, MarkupIsHiddenInItsOwnPositions) {
    std::string text = "\nFile: f,  Node: Index\n\nIndex\n" + kIndex + "\n* Menu:\n";
    ShownText s = PresentNode(text, "", {}, "/manuals/");
    // There is one character slot for each byte of the node, so an offset into the node's text is
    // also an offset into what is shown. Links, selections and hidden ranges rest on this, which
    // is why markup is overwritten with fillers and not cut out.
    ASSERT_EQ(s.characters.size(), text.size());
    EXPECT_EQ(s.hidden, (std::vector<ByteRange>{{30, 11}}));
    EXPECT_EQ(s.characters.substr(30, 11), std::u16string(11, kFiller));
    // The text as a reader sees it leaves the hidden slots out. The line feed after the marker is
    // not part of it, so an empty line remains.
    EXPECT_EQ(ShownAsUtf8(s), "\nFile: f,  Node: Index\n\nIndex\n\n* Menu:\n");
}

TEST(Presentation, FindInNodeSkipsMarkup) {
    std::string text =
        "Index\n" + kIndex + "\nsee " + Cookie("image src=\"index.png\" alt=\"index\"") + " index";
    ShownText s = PresentNode(text, "", {}, "/m/");
    std::vector<ByteRange> markup = MarkupRanges(s);
    ASSERT_EQ(markup.size(), 2u);
    // An image counts as markup over its whole length, though its first slots show a fallback. A
    // search therefore does not stop in the fallback, whose characters need not be the bytes at
    // that place.
    EXPECT_EQ(markup[1], (ByteRange{s.images[0].offset,
                                    s.images[0].length}));  // fallback and hidden tail as one
    // With the flag false, letter case is ignored and "Index" at 0 matches. Starting from 1, the
    // search has to pass the word inside the index marker and twice inside the image before it
    // reaches the last one.
    EXPECT_EQ(FindShownText(text, "index", 0, false, markup), 0u);
    EXPECT_EQ(FindShownText(text, "index", 1, false, markup), text.rfind("index"));
    // This match would begin in visible text, at the line feed at 5, and run into the marker.
    // Touching markup at all is enough to rule it out, not only starting in it.
    const std::string intoMarker("\n\0\b[", 4);
    EXPECT_EQ(FindInText(text, intoMarker, 0, true), 5u);
    EXPECT_EQ(FindShownText(text, intoMarker, 0, true, markup), std::string::npos);
    // With no ranges given nothing is skipped, so the word inside the marker is found. The flag
    // true makes case count, which passes over "Index" at 0.
    EXPECT_EQ(FindShownText(text, "index", 0, true, {}), text.find("index"));
}

// A text picture wins over a description, a description is put in brackets, and "[image]" stands
// in when there is neither. A path that leaves the manual's folder, also by way of a subfolder as
// in "a/../../fig.png", comes out empty while the fallback is still shown.
TEST(Presentation, ImagesTakeTheirFirstPositionAndFallBack) {
    struct Case {
        std::string inside;
        std::string fallback;  // the characters in the image's first slots
        std::string path;      // of the file the view is to draw
    } cases[] = {
        {"image src=\"fig.png\" alt=\"A figure\"", "[A figure]", "/m/fig.png"},
        {"image src=\"fig.png\" alt=\"A figure\" text=\"+--+\n|\\\"\\\"|\n+--+\"",
         "+--+\n|\"\"|\n+--+", "/m/fig.png"},
        {"image src=\"sub/fig.png\"", "[image]", "/m/sub/fig.png"},
        {"image src=\"../fig.png\" alt=\"Up\"", "[Up]", ""},  // outside the manual's folder
        {"image src=\"/etc/fig.png\"", "[image]", ""},
        {"image src=\"a/../../fig.png\"", "[image]", ""},
        {"image alt=\"caf\xc3\xa9\"", "[caf\xc3\xa9]", ""},
    };
    for (const Case& c : cases) {
        std::string text = "Look:\n" + Cookie(c.inside) + "\nend";
        ShownText s = PresentNode(text, "", {}, "/m/");
        ASSERT_EQ(s.characters.size(), text.size()) << c.inside;
        ASSERT_EQ(s.images.size(), 1u);
        const ShownImage& im = s.images[0];
        int32_t length = static_cast<int32_t>(Cookie(c.inside).size());
        EXPECT_EQ(im.offset, 6);
        EXPECT_EQ(im.length, length);
        EXPECT_EQ(im.path, c.path);
        std::u16string fallback = DecodeCharacters(c.fallback, "utf-8", false);
        EXPECT_EQ(im.fallback, static_cast<int32_t>(fallback.size()));
        EXPECT_EQ(s.characters.substr(6, fallback.size()), fallback);
        // The rest of the markup is hidden.
        EXPECT_EQ(s.hidden, (std::vector<ByteRange>{{6 + im.fallback, length - im.fallback}}))
            << c.inside;
        EXPECT_EQ(ShownAsUtf8(s), "Look:\n" + c.fallback + "\nend");
    }
    // A text in ISO-8859-1 gives its description in the same coding.
    ShownText latin = PresentNode("x" + Cookie("image alt=\"caf\xe9\""), "", {}, "/m/");
    // No coding is passed in. The slots hold one character for the byte 0xE9, between brackets
    // like any other description.
    EXPECT_EQ(latin.characters.substr(1, 6), u"[caf\u00e9]");
}

// A plain-text copy of a node writes an image as GNU info does, drawn or not: its text
// picture, else its description without brackets, else nothing; the rest of the markup,
// carriage returns included, is left out.
TEST(Presentation, PrintedImagesAreTheirTextElseTheirDescription) {
    struct Case {
        std::string inside;
        std::string printed;
    } cases[] = {
        {"image src=\"fig.png\"", ""},
        {"image src=\"fig.png\" alt=\"A figure\"", "A figure"},
        {"image src=\"fig.png\" alt=\"\"", ""},
        {"image alt=\"No file\"", "No file"},
        {"image src=\"fig.png\" alt=\"A figure\" text=\"+--+\n|\\\"\\\\|\n+--+\"",
         "+--+\n|\"\\|\n+--+"},
        {"image src=\"fig.png\" text=\"l1\r\nl2\"", "l1\r\nl2"},
        {"image src=\"fig.png\"\r\n alt=\"say \\\"hi\\\"\"", "say \"hi\""},
    };
    for (const Case& c : cases) {
        std::string text = "Look: " + Cookie(c.inside) + " end\r\n";
        ShownText s = PresentNode(text, "", {}, "/m/");
        // The copy is made from the shown text and the node's bytes together, as the two differ:
        // the view's slots hold "[A figure]" where the copy has "A figure". Carriage returns
        // outside the markup, and those within a text picture, are kept.
        EXPECT_EQ(PrintedAsUtf8(s, text), "Look: " + c.printed + " end\r\n") << c.inside;
    }
    // Two images side by side, and one at the very end of the node.
    std::string two =
        Cookie("image alt=\"a\"") + Cookie("image alt=\"b\"") + "\n" + Cookie("image text=\"c\"");
    // Neighbouring images must not run into each other or lose one, and the last has no text after
    // it to end on.
    EXPECT_EQ(PrintedAsUtf8(PresentNode(two, "", {}, "/m/"), two), "ab\nc");
    // In ISO-8859-1 the description is written as UTF-8 like the rest.
    std::string latin = "x" + Cookie("image alt=\"caf\xe9\"");
    EXPECT_EQ(PrintedAsUtf8(PresentNode(latin, "", {}, "/m/"), latin), "xcaf\xc3\xa9");
}

TEST(ShownLinks, FootnotesLeadThereAndBack) {
    std::string text =
        "Text(1) and more(2) and (3) and again (1).\n\n"
        "   ---------- Footnotes ----------\n\n"
        "   (1) One.\n\n   (2) Two.\n";
    size_t one = text.find("(1) One");
    size_t two = text.find("(2) Two");
    // Marks come in the order of the text. Both references to (1) lead to the same footnote, but
    // that footnote can lead back to one place only, the reference at 4.
    std::vector<LinkMark> marks = FootnoteLinks(text);
    std::vector<std::pair<int32_t, int32_t>> got;  // offset, partner
    for (const LinkMark& m : marks) {
        EXPECT_EQ(m.kind, LinkKind::Footnote);
        EXPECT_EQ(m.length, 3);
        got.emplace_back(m.offset, m.partner);
    }
    int32_t o = static_cast<int32_t>(one), t = static_cast<int32_t>(two);
    int32_t again = static_cast<int32_t>(text.find("(1)."));
    // "(3)" has no footnote; the footnotes lead back to their first references.
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{
                       {4, o}, {16, t}, {again, o}, {o, 4}, {t, 16}}));
    // No footnotes line, or one inside a sentence: no footnotes.
    EXPECT_TRUE(FootnoteLinks("Text(1).\n\n   (1) One.\n").empty());
    // The heading has to stand on a line of its own; the same dashes after other words in a line
    // do not start the footnotes.
    EXPECT_TRUE(FootnoteLinks("Text(1) see ---------- Footnotes ----------\n(1) One.\n").empty());
}

// The scheme is recognised in any letter case, and the target keeps the case it was written in. A
// file address is not linked, nor is one without its closing bracket or with a line break inside.
TEST(ShownLinks, AddressesInAngleBrackets) {
    struct Case {
        std::string text;
        std::vector<std::string> targets;
    } cases[] = {
        {"See <https://www.gnu.org/software/coreutils/>.",
         {"https://www.gnu.org/software/coreutils/"}},
        {"<http://a.example/> and <ftp://b.example/x> or <mailto:bug@gnu.org>",
         {"http://a.example/", "ftp://b.example/x", "mailto:bug@gnu.org"}},
        {"<HTTPS://UPPER.example/>", {"HTTPS://UPPER.example/"}},
        {"<file:///etc/passwd> <https://no end", {}},
        {"<https://broken\nacross.example/>", {}},
        {"<<https://inner.example/>", {"https://inner.example/"}},
        {"a < b and <mailto:>", {"mailto:"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const LinkMark& m : AddressLinks(c.text)) {
            EXPECT_EQ(m.kind, LinkKind::Address);
            // The mark covers the address without its angle brackets, so the marked text and the
            // target are the same.
            EXPECT_EQ(c.text.substr(static_cast<size_t>(m.offset), static_cast<size_t>(m.length)),
                      *m.target);
            got.push_back(*m.target);
        }
        EXPECT_EQ(got, c.targets) << c.text;
    }
}

TEST(ShownLinks, AddedMarksNeverOverlapOthersOrMarkup) {
    std::vector<LinkMark> marks{{10, 5, LinkKind::Note, std::string("x")}};
    auto mark = [](int32_t offset, int32_t length, LinkKind kind) {
        LinkMark m;
        m.offset = offset;
        m.length = length;
        m.kind = kind;
        return m;
    };
    // Inside the note, overlapping the address just added, reaching into the markup.
    std::vector<LinkMark> more{mark(2, 3, LinkKind::Footnote), mark(12, 3, LinkKind::Footnote),
                               mark(20, 4, LinkKind::Address), mark(22, 3, LinkKind::Footnote),
                               mark(30, 2, LinkKind::Footnote)};
    // The note holds 10 to 14, so the mark at 12 is dropped. The address at 20 to 23 is taken and
    // then keeps out the one at 22. The mark at 30 covers 31, where the markup begins. What is
    // left is sorted by offset.
    MergeLinks(marks, more, {ByteRange{31, 4}});
    std::vector<int32_t> offsets;
    for (const LinkMark& m : marks) offsets.push_back(m.offset);
    EXPECT_EQ(offsets, (std::vector<int32_t>{2, 10, 20}));
}

// A copy of the node keeps overlong lines whole, as GNU info writes them, wherever the
// view broke them: at a blank, at any character, or in a multi-byte character's slot
// (which keeps the break; the character stays whole).
TEST(Presentation, PrintedLinesStayWholeWhereTheViewBreaksThem) {
    std::string words, letters(10000, 'a');
    while (words.size() < 10000) words += "word ";
    for (const std::string& line : {words, letters}) {
        std::string bytes = "x\n" + line + "\nend";
        ShownText s = PresentNode(bytes, "", {}, "");
        // Without a break in the view the next check would pass without testing anything.
        ASSERT_NE(ShownAsUtf8(s), bytes);  // the view's lines are broken
        EXPECT_EQ(PrintedAsUtf8(s, bytes), bytes);
    }
    std::string wide;
    for (int i = 0; i < 5000; ++i) wide += "\xc3\xa9";
    ShownText s = PresentNode(wide, "", {}, "");
    std::string printed = PrintedAsUtf8(s, wide);
    // Breaks that took a slot of a multi-byte character stay in the copy as line feeds, so they
    // are removed first. What remains must be every character, whole and in order.
    printed.erase(std::remove(printed.begin(), printed.end(), '\n'), printed.end());
    EXPECT_EQ(printed, wide);
}

TEST(Presentation, LongLinesBreakAtACharacterWhateverItIs) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string coding;
    } cases[] = {
        {"0xFF bytes", std::string(300000, '\xff'), ""},
        {"iso-8859-1 letters", std::string(300000, '\xe9'), "iso-8859-1"},
        {"two-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 150000; ++i) s += "\xc3\xa9";
             return s;
         }(),
         ""},
        {"four-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 75000; ++i) s += "\xf0\x9f\x98\x80";
             return s;
         }(),
         ""},
        {"words",
         [] {
             std::string s;
             while (s.size() < 300000) s += "word ";
             return s;
         }(),
         ""},
        {"ASCII letters", std::string(300000, 'a'), ""},
    };
    for (const Case& c : cases) {
        // The same bytes decoded without any line breaking, one slot for each byte, so that both
        // strings can be compared slot by slot.
        std::u16string plain = DecodeCharacters(c.bytes, c.coding, true);
        ShownText s = PresentNode(c.bytes, c.coding, {}, "");
        ASSERT_EQ(s.characters.size(), c.bytes.size()) << c.what;
        size_t line = 0, longest = 0, lost = 0;
        for (size_t k = 0; k < s.characters.size(); ++k) {
            char16_t ch = s.characters[k];
            // U+2029 is the character the view's breaks are made of. It replaces what was in the
            // slot instead of being inserted, which keeps the sizes equal.
            if (ch == u'\u2029') {
                longest = std::max(longest, line);
                line = 0;
                // A break takes a blank or a filler where there is one; a character of
                // one byte otherwise. A pair of surrogates is never split.
                if (plain[k] != u' ' && plain[k] != kFiller) ++lost;
                EXPECT_FALSE(k > 0 && plain[k - 1] >= 0xD800 && plain[k - 1] < 0xDC00) << c.what;
                continue;
            }
            EXPECT_EQ(ch, plain[k]);
            ++line;
        }
        // The last line has no break after it and would otherwise go unmeasured.
        longest = std::max(longest, line);
        EXPECT_LE(longest, static_cast<size_t>(kLongestShownLine)) << c.what;
        // In these texts each slot holds a letter, with neither blank nor filler to give up, so a
        // break has to cost one. In the others a break must not cost any character.
        bool singleBytes = c.bytes[0] == '\xff' || c.bytes[0] == '\xe9' || c.bytes[0] == 'a';
        if (!singleBytes) {
            EXPECT_EQ(lost, 0u) << c.what;
        }
    }
}

// The fixture made by makeinfo: every node as the engine presents it.
struct Display : TestEngine {
    // Opens the fixture by file alone, so that Show can name its nodes without the file. The image
    // paths expected below start with the same folder.
    Display() {
        doc().CurDir = DataDir();
        GoToNode(e, "(display.info)", true);
    }
    // Messages pile up from the constructor on, so a fixture that failed to open is reported here
    // too. The result is what the view shows now; use it before showing another node.
    const ShownText& Show(const std::string& node) {
        GoToNode(e, node, true);
        EXPECT_TRUE(dialogs.messages.empty()) << node;
        EXPECT_EQ(view.Shown().characters.size(), doc().NodeText.size());
        EXPECT_EQ(view.Shown().links, doc().NodeLinks);
        return view.Shown();
    }
    // Gives the first occurrence, so the string must be long enough to be unique: "(1) and" is the
    // reference, "(1) The" the footnote. A string that is missing gives -1.
    int32_t At(const std::string& s) { return static_cast<int32_t>(doc().NodeText.find(s)); }
};

TEST(DisplayFixture, IndexNodeHidesItsMarker) {
    Display d;
    const ShownText& s = d.Show("Concept Index");
    int32_t marker = d.At(kIndex);
    EXPECT_EQ(s.hidden, (std::vector<ByteRange>{{marker, 11}}));
    std::string shown = ShownAsUtf8(s);
    EXPECT_EQ(shown.find('\0'), std::string::npos);
    EXPECT_EQ(shown.find('\b'), std::string::npos);
    EXPECT_NE(shown.find("*************\n\n\n* Menu:"), std::string::npos);
    // The entries are links as before.
    ASSERT_FALSE(s.links.empty());
    // The first link is the first entry, so the "* Menu:" line above it is not marked as one.
    EXPECT_EQ(s.links[0].offset, d.At("addresses:"));
}

TEST(DisplayFixture, PicturesPresentAbsentAndDrawnWithCharacters) {
    Display d;
    const ShownText& s = d.Show("Pictures");
    ASSERT_EQ(s.images.size(), 4u);
    std::vector<std::string> paths, fallbacks;
    for (const ShownImage& im : s.images) {
        paths.push_back(im.path);
        fallbacks.push_back(Utf8FromUtf16(
            s.characters.substr(static_cast<size_t>(im.offset), static_cast<size_t>(im.fallback))));
    }
    EXPECT_EQ(paths, (std::vector<std::string>{DataDir() + "figure.png", DataDir() + "missing.png",
                                               DataDir() + "gone.png", DataDir() + "sketch.png"}));
    EXPECT_EQ(fallbacks, (std::vector<std::string>{"[Figure one]", "[Lost picture]", "[image]",
                                                   "+-------+\n| a \"b\" |\n+-------+"}));
    // One range for each image: the tail of its markup that the fallback does not fill. The node
    // has no other markup.
    EXPECT_EQ(s.hidden.size(), 4u);
    std::string shown = ShownAsUtf8(s);
    EXPECT_NE(shown.find("manual:\n\n[Figure one]\n"), std::string::npos);
    EXPECT_NE(shown.find("characters:\n\n+-------+\n| a \"b\" |\n+-------+\n"), std::string::npos);
    EXPECT_EQ(shown.find('\0'), std::string::npos);
}

TEST(DisplayFixture, FootnoteAndAddresses) {
    Display d;
    const ShownText& s = d.Show("Notes");
    int32_t ref = d.At("(1) and");
    int32_t note = d.At("(1) The");
    // In the order of the text, with the footnote's two ends as each other's partner. The lengths
    // are those of the addresses alone, 37 and 26 characters.
    std::vector<LinkMark> expected{
        {ref, 3, LinkKind::Footnote, std::nullopt, note},
        {d.At("https://"), 37, LinkKind::Address,
         std::string("https://www.gnu.org/software/texinfo/")},
        {d.At("mailto:"), 26, LinkKind::Address, std::string("mailto:bug-texinfo@gnu.org")},
        {note, 3, LinkKind::Footnote, std::nullopt, ref},
    };
    // Links of other kinds are left out, so the comparison covers just the marks added by the
    // display step.
    std::vector<LinkMark> added;
    for (const LinkMark& m : s.links) {
        if (m.kind == LinkKind::Footnote || m.kind == LinkKind::Address) added.push_back(m);
    }
    EXPECT_EQ(added, expected);
    EXPECT_TRUE(s.hidden.empty());
}

TEST(DisplayFixture, TabTableKeepsItsTabs) {
    Display d;
    const ShownText& s = d.Show("Table");
    // Tabs reach the view as tabs and are not turned into blanks, which would also break the rule
    // of one slot for each byte.
    EXPECT_NE(ShownAsUtf8(s).find("Name\tSize\tKind\nalpha\t1\tletter\n"), std::string::npos);
}

}  // namespace
}  // namespace quillet
