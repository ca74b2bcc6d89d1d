// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-references shown without their markup: what they read, with every byte's
// position, every link and the bytes of the text unchanged.
#include "core/reference_markup.h"

#include <gtest/gtest.h>

#include "core/link_targets.h"
#include "core/presentation.h"
#include "lib/characters.h"

namespace quillet {
namespace {

ShownText Hidden(const std::string& text) {
    DisplayOptions d;
    d.hideReferences = true;
    return PresentNode(text, "", MarkLinks(text), "", true, d);
}

TEST(ReferenceMarkup, ReferencesReadAsProse) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"overridden (*note Block size::).  Next", "overridden (see Block size).  Next"},
        {"end.  *Note Prose::, for the start.", "end.  See Prose, for the start."},
        {"see *note Lists:: and *note Index::.", "see Lists and see Index."},
        {"See *Note Lists::.", "See Lists."},
        {"the *note Label: (coreutils)Node name. Then", "the see Label. Then"},
        {"(*note Foo: Bar.)", "(see Foo.)"},
        {"a *note Label: (file)Node, and", "a see Label, and"},
        {"also *note Common\noptions::.", "also see Common\noptions."},
        {"label *note Size: Block\n   size. Then", "label see Size\n. Then"},
        {"as *note Named: \x7f"
         "a.b: c\x7f, on",
         "as see Named, on"},
        {"oversee *note Foo::", "oversee see Foo"},
        // No colon after the label: no reference, nothing hidden.
        {"a *note nothing here", "a *note nothing here"},
        // A target with no end near keeps its bytes; the "*note" still reads "see".
        {"a *note Label: runs on", "a see Label: runs on"},
        {"* Menu:\n\n* Entry::  Not a reference.\n", "* Menu:\n\n* Entry::  Not a reference.\n"},
    };
    for (const Case& c : cases) {
        ShownText s = Hidden(c.text);
        EXPECT_EQ(ShownAsUtf8(s), c.shown) << c.text;
        EXPECT_EQ(s.characters.size(), c.text.size()) << c.text;
        EXPECT_EQ(s.links, PresentNode(c.text, "", MarkLinks(c.text), "").links) << c.text;
        for (size_t k = 1; k < s.hidden.size(); ++k)
            EXPECT_LE(s.hidden[k - 1].end(), s.hidden[k].offset) << c.text;
    }
}

TEST(ReferenceMarkup, FindPassesOverTheHiddenBytesAndAPartShowsTheSame) {
    std::string text = "Read *note Block size:: now.";
    ShownText s = Hidden(text);
    std::vector<ByteRange> markup = MarkupRanges(s);
    // "*note" and "::" are markup: Find passes over them; the label is found.
    EXPECT_EQ(FindShownText(text, "note", 0, false, markup), std::string::npos);
    EXPECT_EQ(FindShownText(text, "::", 0, false, markup), std::string::npos);
    EXPECT_EQ(FindShownText(text, "Block", 0, false, markup), text.find("Block"));
    // A part decoded by itself shows the same characters as the whole.
    EXPECT_EQ(PresentCharacters(text, "utf-8", s, 3, 20), s.characters.substr(3, 17));
}

TEST(ReferenceMarkup, AReferenceInsideMachineMarkupKeepsItsBytes) {
    std::string text = std::string("x\0\b[image alt=\"*note A::\"\0\b] *note B::", 39);
    ShownText s = Hidden(text);
    EXPECT_EQ(s.characters.size(), text.size());
    for (size_t k = 1; k < s.hidden.size(); ++k)
        EXPECT_LE(s.hidden[k - 1].end(), s.hidden[k].offset);
    EXPECT_NE(ShownAsUtf8(s).find("see B"), std::string::npos);
}

}  // namespace
}  // namespace quillet
