// SPDX-License-Identifier: GPL-3.0-or-later
// Paragraphs that flow: which lines are found to be paragraphs, on texts as makeinfo
// writes them, and that flowing keeps every byte's position and every other line.
#include "core/reflow.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/node_jump.h"
#include "core/node_reader.h"
#include "core/presentation.h"
#include "lib/characters.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TestEngine;

// The 0-based numbers of the lines each paragraph starts and ends on.
std::vector<std::pair<int, int>> ParagraphLines(const std::string& text) {
    std::vector<std::pair<int, int>> out;
    // Counting the line feeds before an offset gives its line, and a CR LF text is numbered like
    // one with LF alone. In the first case below the text opens with a line feed, so the empty
    // line is 0, the header 1, and the paragraph under the underline runs from 6 to 7. That the
    // end comes out as 7 also fixes where end() may lie: not past the line feed of the paragraph's
    // last line.
    auto lineOf = [&](int32_t offset) {
        return static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
    };
    for (const FlowedParagraph& p : FindParagraphs(text, true))
        out.emplace_back(lineOf(p.offset), lineOf(p.end()));
    return out;
}

TEST(FindParagraphs, WhatIsAParagraphInNodesAsMakeinfoWritesThem) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, int>> paragraphs;
    } cases[] = {
        {"header, heading and underline keep their lines; the paragraph under them flows",
         "\nFile: coreutils.info,  Node: du invocation,  Next: stat invocation,  Up: Disk usage\n"
         "\n14.3 'du': Estimate file space usage\n=====================================\n\n"
         "'du' reports the amount of file system space used by the set of named\n"
         "files and for each subdirectory (of directory arguments).\n",
         {{6, 7}}},
        {"a paragraph's first line indented by three, an example below it",
         "   Synopsis: the command is given options and then the names of the\n"
         "files and directories.\n\n     du [OPTION]... [FILE]...\n     du -s *\n",
         {{0, 1}}},
        {"an example whose lines would nearly fill a line is no paragraph",
         "Long lines are broken where the next word would not fit on them at all.\n\n"
         "     ls -l --time-style=long-iso /usr/share/info/coreutils.info.gz a\n"
         "     b\n",
         {{0, 0}}},
        {"table rows (columns of blanks) and tabs keep their lines",
         "Name                   Meaning of the name in this table, a long text\n"
         "                       that wraps in its column\n"
         "Size\t\t\tBytes of the file that the table row describes here, long\n"
         "enough to fill.\n",
         {{3, 3}}},
        {"two blanks after a sentence are no column",
         "Sentences end with two blanks.  Like this one, which goes on long enough\n"
         "to be broken into lines.\n",
         {{0, 1}}},
        {"list items flow each on its own, under their bullet's text",
         "   \xE2\x80\xA2 The first item of a bulleted list is long enough to be folded onto\n"
         "     a second line by the filling.\n"
         "   \xE2\x80\xA2 A short item.\n"
         "  1. Numbered items are folded in the same way when they are long enough\n"
         "     to reach the fill column of the output.\n",
         {{0, 1}, {2, 2}, {3, 4}}},
        {"a menu keeps its lines; the text after it flows",
         "* Menu:\n\n* Brace Expansion::     Expansion of expressions within braces, which\n"
         "                           run on.\n\n"
         "   The order of expansions is: brace expansion; tilde expansion, and the\n"
         "parameter and variable expansion.\n",
         {{5, 6}}},
        {"an index node: the hidden marker and the entries keep their lines",
         std::string("Index\n*****\n\n\0\b[index\0\b]\n* Menu:\n\n", 26) +
             "* prose:                                 Prose.                 (line 6)\n",
         {}},
        {"a table item's body flows at its indentation, its label keeps its line",
         "'--all'\n     Show all the entries, including the ones whose names start with a\n"
         "     dot, which are hidden otherwise.\n",
         {{0, 0}, {1, 2}}},
        {"a footnote's later lines sit at the left edge",
         "   (1) The footnote's text is itself a paragraph that is long enough to\n"
         "need two lines in the footnotes.\n",
         {{0, 1}}},
        {"lines ended by CR LF",
         "The first paragraph after a heading starts at the left edge and runs on\r\n"
         "for a few lines so that makeinfo has to break it.\r\n",
         {{0, 1}}},
        {"a line whose next word would have fitted on it ends its paragraph",
         "A text of short lines is no paragraph that was filled at all by makeinfo\n"
         "by any means.\nNor is this.\n",
         {{0, 1}, {2, 2}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParagraphLines(c.text), c.paragraphs) << c.what;
}

TEST(FlowParagraphs, BreaksBecomeBlanksAndIndentationFillersPositionsKept) {
    std::string text =
        "Intro line\n\n     Show all the entries, including the ones whose names start with a\n"
        "     dot, which are hidden otherwise.\n\n     example\n";
    // The text is ASCII and is decoded to one character for each byte, so the byte offsets in the
    // paragraphs index these characters directly.
    std::u16string chars = DecodeCharacters(text, "", true);
    std::u16string before = chars;
    std::vector<FlowedParagraph> paragraphs = FindParagraphs(text, false);
    // Stops here on a wrong count, since the next line reads the second element.
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[1].indent, 5);
    FlowParagraphs(chars, 0, paragraphs);
    ASSERT_EQ(chars.size(), before.size());
    // The index of the line feed between the two lines of the paragraph. The first line is 65
    // characters after 17 for the intro, the empty line and the indentation, so this is 82; the
    // five blanks at 83 to 87 then become fillers and "dot" stays at 88.
    size_t join = text.find("a\n     dot") + 1;
    for (size_t k = 0; k < chars.size(); ++k) {
        if (k == join) {
            EXPECT_EQ(chars[k], u' ');
        } else if (k > join && k <= join + 5) {
            // The break already supplies the one blank between the words. The old indentation has
            // to vanish from the flowed line, yet its places stay taken, or each later offset
            // would shift by five.
            EXPECT_EQ(chars[k], kFiller) << k;
        } else {
            EXPECT_EQ(chars[k], before[k]) << k;
        }
    }
    // Flowing a part from its own origin draws the same characters as flowing the whole.
    std::u16string part = before.substr(20, 60);
    // The paragraphs keep their offsets in the whole text; 20 tells where in it the part's first
    // character stands.
    FlowParagraphs(part, 20, paragraphs);
    EXPECT_EQ(part, chars.substr(20, 60));
}

// makeinfo's own output of one source at two fill columns: the same paragraphs hold the
// same words, and everything that is no paragraph is the same lines in both.
TEST(FlowFixture, TheSameParagraphsAtEitherFillColumn) {
    // Opens a node in an engine of its own, so nothing carries over from one file to the other,
    // and returns its text with each paragraph drawn as a single line. The results from two fill
    // columns can then be compared line by line.
    auto shown = [](const std::string& file, const std::string& node) {
        TestEngine t;
        t.doc().CurDir = DataDir();
        // Set before the jump, so that the node is flowed when it is first shown.
        t.e.display.reflow = true;
        GoToNode(t.e, "(" + file + ")" + node, true);
        EXPECT_TRUE(t.dialogs.messages.empty()) << file << node;
        // Filled to a width no line reaches, every paragraph is one line.
        std::string text = ShownFilledAsUtf8(t.view.Shown(), 100000);
        // The header names the file, "flow.info" or "flow-60.info", which would make the first
        // lines differ; the comparison starts behind it.
        return text.substr(text.find("Node: "));
    };
    for (const char* node : {"Top", "Prose", "Lists"}) {
        std::istringstream wide(shown("flow.info", node)), narrow(shown("flow-60.info", node));
        std::string a, b;
        int lines = 0;
        while (std::getline(wide, a) && std::getline(narrow, b)) {
            ++lines;
            // The multitable is no paragraph: its columns are as wide as the fill column.
            if (a.find("Meaning of the name") != std::string::npos) break;
            // A sentence ended at a line break is followed by one blank, not two.
            auto oneBlank = [](std::string s) {
                // Removes one blank at a time and searches again from the start until no period is
                // followed by two. Each pass shortens the string, so the loop ends; "a.  b"
                // becomes "a. b".
                for (size_t k; (k = s.find(".  ")) != std::string::npos;) s.erase(k + 1, 1);
                return s;
            };
            // Both sides are reduced, because the two files break their lines at different
            // sentences: either one may be the side with the single blank.
            EXPECT_EQ(oneBlank(a), oneBlank(b)) << node << " line " << lines;
        }
        // Guards against a loop that compared next to nothing, as it would if a node came out
        // empty.
        EXPECT_GT(lines, 3) << node;
    }
}

TEST(FlowFixture, FilledToAWidth) {
    TestEngine t;
    t.doc().CurDir = DataDir();
    GoToNode(t.e, "(flow.info)Prose", true);
    // Taken before reflow is switched on: this is the node in its original lines, against which
    // the filled texts are checked.
    std::string plain = ShownAsUtf8(t.view.Shown());
    t.e.display.reflow = true;
    // Changing the setting after the jump does not alter what the view already holds, so the node
    // is shown again.
    ShowNodeAgain(t.e);
    const ShownText& s = t.view.Shown();
    EXPECT_EQ(s.characters.size(), t.doc().NodeText.size());
    EXPECT_EQ(s.links, t.doc().NodeLinks);
    for (int width : {30, 60}) {
        std::string filled = ShownFilledAsUtf8(s, width);
        // Splitting at white space drops line breaks and indentation, so the comparison holds if
        // filling neither lost, doubled, joined nor reordered a word.
        auto words = [](const std::string& text) {
            std::istringstream in(text);
            std::vector<std::string> out;
            for (std::string w; in >> w;) out.push_back(w);
            return out;
        };
        EXPECT_EQ(words(filled), words(plain)) << width;
        std::istringstream in(filled);
        for (std::string line; std::getline(in, line);) {
            // A line that keeps its layout, such as one of an example or a table, may be wider
            // than the fill width. It is excused if the same line ending stands in the unfilled
            // text.
            bool kept = plain.find(line + "\n") != std::string::npos;
            // The width is measured on the decoded characters, not on the UTF-8 bytes, of which
            // one character can take several.
            int columns = static_cast<int>(DecodeCharacters(line, "utf-8", false).size());
            EXPECT_TRUE(kept || columns <= width) << width << ": " << line;
        }
        // A list of the node keeps its layout; an indented paragraph its indentation.
        EXPECT_NE(filled.find("     one line\n     two lines which"), std::string::npos);
    }
    // With the indentation of five the first line is 37 columns wide; " own" would make it 41, one
    // more than allowed. The word therefore moves down, and the new line gets the paragraph's
    // indentation again.
    EXPECT_NE(ShownFilledAsUtf8(s, 40).find("\n     A quotation is filled inside its\n     own"),
              std::string::npos);
}

}  // namespace
}  // namespace quillet
