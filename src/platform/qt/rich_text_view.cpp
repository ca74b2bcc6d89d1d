#include "platform/qt/rich_text_view.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "platform/qt/text_codec.h"
#include "platform/qt/twips.h"

namespace quillet {

namespace {

QColor FromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t ToBgr(const QTextCharFormat& f) {
    if (!f.hasProperty(QTextFormat::ForegroundBrush)) return kColorBlack;
    QColor c = f.foreground().color();
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::NoContextMenu);  // the right button pops up the Edit menu
    setLineWrapMode(QTextEdit::WidgetWidth);
    QFont base("Courier New", 10);
    base.setStyleHint(QFont::TypeWriter);
    setFont(base);
}

int32_t RichTextView::Clamp(int32_t offset) const {
    return std::clamp<int32_t>(offset, 0, static_cast<int32_t>(bytes_.size()));
}

void RichTextView::SetText(const std::string& bytes) {
    Flush();
    bytes_ = bytes;
    setCurrentCharFormat(QTextCharFormat());
    document()->setPlainText(DisplayText(bytes_, coding_));
    // Marks set on the new text are gathered in one edit block, so that the document is
    // laid out once for all of them rather than once per mark.
    batch_ = QTextCursor(document());
    batch_.beginEditBlock();
    batching_ = true;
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

void RichTextView::mousePressEvent(QMouseEvent* event) {
    Flush();
    QTextEdit::mousePressEvent(event);
}

void RichTextView::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) return;
    QTextCursor at = cursorForPosition(event->position().toPoint());
    QTextCursor next = at;
    next.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    uint32_t color = next.hasSelection() ? ToBgr(next.charFormat()) : kColorBlack;
    bool link = color == kColorBlue || color == kColorRed;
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
    bool utf8 = coding_.empty() ? IsValidUtf8(bytes_) : (coding_ == "utf-8" || coding_ == "utf8");
    if (!utf8) return DecodeText(sel, coding_.empty() ? "iso-8859-1" : coding_);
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
    return DecodeText(sel.substr(from, to > from ? to - from : 0), "utf-8");
}

std::optional<uint32_t> RichTextView::SelColor() const {
    QTextCursor c = Cursor();
    if (!c.hasSelection()) return ToBgr(c.charFormat());
    // Every fragment of the selection must have the same colour.
    int start = c.selectionStart();
    int end = c.selectionEnd();
    std::optional<uint32_t> color;
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end) continue;
            uint32_t v = ToBgr(f.charFormat());
            if (color && *color != v) return std::nullopt;
            color = v;
        }
    }
    return color ? color : std::optional<uint32_t>(kColorBlack);
}

void RichTextView::SetSelColor(uint32_t bgr) {
    QTextCursor c = Cursor();
    if (!c.hasSelection()) return;
    QTextCharFormat f;
    f.setForeground(FromBgr(bgr));
    c.mergeCharFormat(f);
}

void RichTextView::SetSelUnderline(bool on) {
    QTextCursor c = Cursor();
    if (!c.hasSelection()) return;
    QTextCharFormat f;
    f.setFontUnderline(on);
    c.mergeCharFormat(f);
}

void RichTextView::SetSelFontName(const std::string& name) {
    QTextCursor c = Cursor();
    QString family = QString::fromStdString(name);
    // A selection that reaches the end (or an empty view) also sets the base font.
    if (bytes_.empty() || c.selectionEnd() >= static_cast<int>(bytes_.size())) {
        QFont f = font();
        f.setFamily(family);
        f.setStyleHint(family.contains("Courier", Qt::CaseInsensitive) ? QFont::TypeWriter
                                                                       : QFont::AnyStyle);
        setFont(f);
    }
    if (c.hasSelection()) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({family});
        c.mergeCharFormat(fmt);
    }
}

void RichTextView::SetSelFontSize(int16_t points) {
    if (points <= 0) return;
    QTextCursor c = Cursor();
    if (bytes_.empty() || c.selectionEnd() >= static_cast<int>(bytes_.size())) {
        QFont f = font();
        f.setPointSize(points);
        setFont(f);
    }
    if (c.hasSelection()) {
        QTextCharFormat fmt;
        fmt.setFontPointSize(points);
        c.mergeCharFormat(fmt);
    }
}

void RichTextView::SetRightMargin(int32_t twips) {
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(std::max(1, ToPixelsX(twips)));
}

int32_t RichTextView::Find(const std::string& text, int32_t start, int options) {
    if (text.empty() || start < 0 || static_cast<size_t>(start) > bytes_.size()) return -1;
    bool matchCase = (options & kFindMatchCase) != 0;
    auto eq = [matchCase](char a, char b) { return matchCase ? a == b : Lower(a) == Lower(b); };
    auto it = std::search(bytes_.begin() + start, bytes_.end(), text.begin(), text.end(), eq);
    if (it == bytes_.end()) return -1;
    int32_t at = static_cast<int32_t>(it - bytes_.begin());
    Flush();
    QTextCursor c = textCursor();
    c.setPosition(at);
    c.setPosition(at + static_cast<int32_t>(text.size()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    return at;
}

TwipRect RichTextView::Geometry() const {
    QRect g = geometry();
    return TwipRect{ToTwipsX(g.x()), ToTwipsY(g.y()), ToTwipsX(g.width()), ToTwipsY(g.height())};
}

void RichTextView::SetGeometry(const TwipRect& r) { PlaceInTwips(this, r.left, r.top, r.width, r.height); }

QMimeData* RichTextView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelectedCharacters());
    return data;
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (!onMouseUp) return;
    int button = event->button() == Qt::LeftButton    ? 1
                 : event->button() == Qt::RightButton ? 2
                 : event->button() == Qt::MiddleButton ? 4
                                                       : 0;
    int shift = (event->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                (event->modifiers() & Qt::ControlModifier ? 2 : 0) |
                (event->modifiers() & Qt::AltModifier ? 4 : 0);
    QPoint p = event->position().toPoint();
    onMouseUp(button, shift, ToTwipsX(p.x()), ToTwipsY(p.y()));
}

}  // namespace quillet
