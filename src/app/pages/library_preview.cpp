// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/library_preview.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/qt/theme.h"

namespace quillet {

// Turns a result's preview into the widget's text, with the hit's line shaded and the query's
// words in bold. Show maps the UTF-8 byte ranges to UTF-16 positions, then sets the text and lays
// the marks over it. The ranges must ascend, since the count only moves forward: one that starts
// before the end of the last is dropped. In "é😀x" bytes 2 to 6 give start 1, length 2.
std::vector<std::pair<int, int>> Utf16Ranges(const std::string& utf8, const ByteRanges& ranges) {
    // Positions counted along the text once: a character of 4 bytes is two UTF-16 units.
    std::vector<std::pair<int, int>> out;
    size_t byte = 0;
    int unit = 0;
    auto advance = [&](size_t to) {
        while (byte < to && byte < utf8.size()) {
            auto c = static_cast<unsigned char>(utf8[byte]);
            if ((c & 0xC0) != 0x80) unit += c >= 0xF0 ? 2 : 1;
            ++byte;
        }
    };
    for (const auto& [s, e] : ranges) {
        if (s < byte) continue;
        advance(s);
        int from = unit;
        advance(e);
        out.emplace_back(from, unit - from);
    }
    return out;
}

LibraryPreview::LibraryPreview(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("txtLibraryPreview");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::NoFocus);
}

void LibraryPreview::Show(const ResultPreview& p) {
    marks_ = Utf16Ranges(p.text, p.ranges);
    setPlainText(QString::fromUtf8(p.text.data(), static_cast<qsizetype>(p.text.size())));
    QList<QTextEdit::ExtraSelection> marks;
    const ViewColors colors = ColorsFor(palette());
    if (p.hitLine >= p.firstLine && !p.text.empty()) {
        QTextEdit::ExtraSelection line;
        line.cursor = QTextCursor(document()->findBlockByNumber(p.hitLine - p.firstLine));
        line.format.setBackground(colors.lineMark);
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.push_back(line);
    }
    for (const auto& [start, length] : marks_) {
        QTextEdit::ExtraSelection word;
        word.cursor = QTextCursor(document());
        word.cursor.setPosition(start);
        word.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        word.format.setBackground(colors.wordMark);
        word.format.setFontWeight(QFont::Bold);
        marks.push_back(word);
    }
    // Replaces the whole list of the last preview, so an empty list also clears its marks.
    setExtraSelections(marks);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

}  // namespace quillet
