#include "platform/qt/rich_text_view.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "lib/characters.h"
#include "platform/qt/twips.h"

namespace quillet {

QColor LinkColor(LinkKind kind) {
    switch (kind) {
        case LinkKind::Menu: return QColor(0, 0, 255);
        case LinkKind::Note: return QColor(255, 0, 0);
    }
    return QColor(0, 0, 0);
}

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::NoContextMenu);  // the window pops up its own menu
    setLineWrapMode(QTextEdit::WidgetWidth);
    QFont base("Courier New", 10);
    base.setStyleHint(QFont::TypeWriter);
    setFont(base);
}

int32_t RichTextView::Clamp(int32_t offset) const {
    return std::clamp<int32_t>(offset, 0, static_cast<int32_t>(bytes_.size()));
}

void RichTextView::Show(const std::string& bytes, const ShownText& shown) {
    Flush();
    bytes_ = bytes;
    shown_ = shown;
    setCurrentCharFormat(QTextCharFormat());
    document()->setPlainText(QString::fromStdU16String(shown_.characters));
    // The links are formatted in one edit block, so that the document is laid out once
    // for all of them rather than once per link.
    batch_ = QTextCursor(document());
    batch_.beginEditBlock();
    batching_ = true;
    for (const LinkMark& m : shown_.links) {
        if (m.length <= 0) continue;
        QTextCharFormat f;
        f.setForeground(LinkColor(m.kind));
        f.setFontUnderline(true);
        batch_.setPosition(Clamp(m.offset));
        batch_.setPosition(Clamp(m.offset + m.length), QTextCursor::KeepAnchor);
        batch_.mergeCharFormat(f);
    }
    batch_.setPosition(0);
    QTimer::singleShot(0, this, [this] { Flush(); });
}

void RichTextView::Flush() {
    if (!batching_) return;
    batching_ = false;
    batch_.endEditBlock();
    setTextCursor(batch_);
}

void RichTextView::Apply(const QTextCursor& c) {
    if (batching_) {
        batch_ = c;
    } else {
        setTextCursor(c);
    }
}

void RichTextView::SetFocus() {
    Flush();
    setFocus(Qt::OtherFocusReason);
}

void RichTextView::ScrollToCaret() {
    Flush();
    ensureCursorVisible();
}

int32_t RichTextView::TopOffset() const {
    if (batching_) return 0;  // a text being laid out shows from its top
    // The first line whose upper half shows: the one ScrollToTop puts at the top.
    return cursorForPosition(QPoint(0, fontMetrics().lineSpacing() / 2)).position();
}

void RichTextView::ScrollToTop(int32_t offset) {
    Flush();
    QTextCursor c(document());
    c.setPosition(Clamp(offset));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + cursorRect(c).top());
}

void RichTextView::SetBaseFont(const QString& family, int points) {
    QFont f = font();
    f.setFamily(family);
    f.setStyleHint(family.contains("Courier", Qt::CaseInsensitive) ? QFont::TypeWriter : QFont::AnyStyle);
    if (points > 0) f.setPointSize(points);
    setFont(f);
}

void RichTextView::SetRightMargin(int32_t twips) {
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(std::max(1, ToPixelsX(twips)));
}

const LinkMark* RichTextView::LinkAt(int32_t offset) const {
    const auto& links = shown_.links;
    auto it = std::upper_bound(links.begin(), links.end(), offset,
                               [](int32_t v, const LinkMark& m) { return v < m.offset; });
    if (it == links.begin()) return nullptr;
    const LinkMark& m = *std::prev(it);
    return offset < m.offset + m.length ? &m : nullptr;
}

void RichTextView::mousePressEvent(QMouseEvent* event) {
    Flush();
    QTextEdit::mousePressEvent(event);
}

void RichTextView::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) return;
    QTextCursor at = cursorForPosition(event->position().toPoint());
    // The character under the pointer lies after the cursor position nearest to it,
    // unless the pointer is past the end of its line.
    int32_t offset = at.position();
    QRect caret = cursorRect(at);
    if (event->position().x() < caret.x() && offset > 0) --offset;
    bool link = LinkAt(offset) != nullptr;
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void RichTextView::keyPressEvent(QKeyEvent* event) {
    Flush();
    QTextEdit::keyPressEvent(event);
}

void RichTextView::paintEvent(QPaintEvent* event) {
    Flush();
    QTextEdit::paintEvent(event);
}

int32_t RichTextView::SelStart() const { return Cursor().selectionStart(); }

void RichTextView::SetSelStart(int32_t offset) {
    QTextCursor c = Cursor();
    c.setPosition(Clamp(offset));
    Apply(c);
}

int32_t RichTextView::SelLength() const {
    QTextCursor c = Cursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextView::SetSelLength(int32_t length) {
    QTextCursor c = Cursor();
    int32_t start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(Clamp(start + std::max(0, length)), QTextCursor::KeepAnchor);
    Apply(c);
}

std::string RichTextView::SelText() const {
    int32_t s = Clamp(SelStart());
    int32_t len = std::min<int32_t>(SelLength(), static_cast<int32_t>(bytes_.size()) - s);
    return bytes_.substr(static_cast<size_t>(s), static_cast<size_t>(std::max(0, len)));
}

QString RichTextView::SelectedCharacters() const {
    // Decoded from the bytes themselves, as the node is shown: what the display changed
    // (fillers, breaks of overlong lines) does not reach the clipboard.
    std::string sel = SelText();
    const std::string& coding = shown_.coding;
    if (!DecodesAsUtf8(bytes_, coding)) {
        return QString::fromStdU16String(DecodeCharacters(sel, coding.empty() ? "iso-8859-1" : coding, false));
    }
    // A selection may begin or end inside a character: its pieces are left out.
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    size_t from = 0;
    while (from < sel.size() && continuation(sel[from])) ++from;
    size_t to = sel.size();
    size_t lead = to;
    while (lead > from && continuation(sel[lead - 1])) --lead;
    if (lead > from) {
        unsigned char c = static_cast<unsigned char>(sel[lead - 1]);
        size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (to - (lead - 1) < need) to = lead - 1;
    }
    return QString::fromStdU16String(DecodeCharacters(sel.substr(from, to > from ? to - from : 0), "utf-8", false));
}

int32_t RichTextView::Find(const std::string& text, int32_t start, bool matchCase) {
    if (start < 0) return -1;
    size_t found = FindInText(bytes_, text, static_cast<size_t>(start), matchCase);
    if (found == std::string::npos) return -1;
    int32_t at = static_cast<int32_t>(found);
    Flush();
    QTextCursor c = textCursor();
    c.setPosition(at);
    c.setPosition(at + static_cast<int32_t>(text.size()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    return at;
}

QMimeData* RichTextView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelectedCharacters());
    return data;
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (onMouseUp) onMouseUp(event->button(), event->position().toPoint());
}

}  // namespace quillet
