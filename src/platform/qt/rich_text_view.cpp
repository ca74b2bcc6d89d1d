// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/rich_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/presentation.h"
#include "lib/characters.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/twips.h"
#include "platform/qt/view_accessible.h"
#include "platform/resolved_path.h"

namespace quillet {

namespace {

// Image files larger than this are not read: a picture in a manual is far smaller.
constexpr qint64 kLargestImageFile = 32 << 20;
// The most memory the decoded pictures of one node may take.
constexpr qint64 kLargestPictures = qint64(256) << 20;

QString ImageName(size_t index) { return QString("quillet-image:%1").arg(index); }

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c < 0xE000; }

// Characters that look the same whether the text is shaped or not: Latin, Greek and
// Cyrillic letters without combining marks, punctuation, symbols, box drawing, and the
// fillers and image slots the view puts in. Combining marks, joiners, variation
// selectors, characters outside the Basic Multilingual Plane and the scripts that join
// or reorder their letters all need shaping.
bool DrawsUnshaped(char16_t u) {
    if (u < 0x0300) return true;
    if (u >= 0x0370 && u <= 0x0482) return true;
    if (u >= 0x048A && u <= 0x052F) return true;
    if (u >= 0x2000 && u <= 0x200B) return true;
    if (u >= 0x2010 && u <= 0x2027) return true;
    if (u >= 0x2030 && u <= 0x205E) return true;
    if (u >= 0x2070 && u <= 0x20CF) return true;
    if (u >= 0x2100 && u <= 0x2BFF) return true;
    return u == 0xFEFF || u == 0xFFFC || u == 0xFFFD || u == kFiller;
}

// Courier New asked for by name with the typewriter hint; where the font the platform
// resolves is not fixed-pitch after all, the desktop's fixed-width font at that size.
QFont FixedWhenCourier(QFont f) {
    if (!f.family().contains("Courier", Qt::CaseInsensitive)) return f;
    f.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(f).fixedPitch()) return f;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(f.pointSizeF());
    return fixed;
}

}  // namespace

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(DocumentViewAccessible);
        return true;
    }();
    (void)accessible;
    setReadOnly(true);
    setAccessibleName(tr("Document"));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::NoContextMenu);  // the window pops up its own menu
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFont(UnshapedWhenFixed(FixedWhenCourier(QFont("Courier New", 10))));
    colors_ = ColorsFor(palette());
    ApplyFontMetrics();

    // The bar over a node shown in parts: where the reader is and the way to the rest.
    partBar_ = new QWidget(this);
    partBar_->setObjectName("partBar");
    partBar_->setAutoFillBackground(true);
    partBar_->setFont(QApplication::font());  // a bar of the window's, not the text's font
    auto* row = new QHBoxLayout(partBar_);
    row->setContentsMargins(4, 2, 4, 2);
    partLabel_ = new QLabel(partBar_);
    partLabel_->setObjectName("partLabel");
    previousPart_ = new QPushButton(tr("Previous part"), partBar_);
    previousPart_->setObjectName("previousPart");
    nextPart_ = new QPushButton(tr("Next part"), partBar_);
    nextPart_->setObjectName("nextPart");
    row->addWidget(partLabel_, 1);
    row->addWidget(previousPart_);
    row->addWidget(nextPart_);
    connect(previousPart_, &QPushButton::clicked, this, [this] { ShowPart(PartOf(base_) - 1); });
    connect(nextPart_, &QPushButton::clicked, this, [this] { ShowPart(PartOf(base_) + 1); });
    partBar_->hide();
}

void RichTextView::PlacePartBar() {
    // Over the text only, beside the scroll bar.
    QRect text = viewport()->geometry();
    partBar_->setGeometry(text.x(), frameWidth(), text.width(), text.y() - frameWidth());
}

QFont RichTextView::UnshapedWhenFixed(QFont f) {
    // Shaping (kerning, ligatures, placing marks) is most of the cost of laying out a
    // node, and a fixed-pitch font has no kerning or ligatures to lose. A proportional
    // font the reader chose keeps its kerning.
    const auto strategy =
        static_cast<QFont::StyleStrategy>(f.styleStrategy() & ~QFont::PreferNoShaping);
    f.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy | QFont::PreferNoShaping));
    if (!QFontInfo(f).fixedPitch()) f.setStyleStrategy(strategy);
    return f;
}

void RichTextView::ApplyShaping() {
    QFont f = font();
    if (shaped_)
        f.setStyleStrategy(
            static_cast<QFont::StyleStrategy>(f.styleStrategy() & ~QFont::PreferNoShaping));
    if (document()->defaultFont() != f) document()->setDefaultFont(f);
}

void RichTextView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // A new font for the widget is also given to its document; the part shown keeps
    // the shaping its characters need.
    if (event->type() == QEvent::FontChange) ApplyShaping();
    if (event->type() == QEvent::PaletteChange) {
        ViewColors now = ColorsFor(palette());
        if (now.menuLink == colors_.menuLink && now.noteLink == colors_.noteLink &&
            now.addressLink == colors_.addressLink && now.lineMark == colors_.lineMark)
            return;
        Redraw([this, now] { colors_ = now; });
    }
}

void RichTextView::ApplyFontMetrics() {
    // Tab stops every 8 columns of the font, as a terminal sets them.
    QFontMetricsF metrics(font());
    setTabStopDistance(8 * metrics.horizontalAdvance(QLatin1Char(' ')));
}

int32_t RichTextView::ToPosition(int32_t offset) const {
    return std::clamp<int32_t>(offset, base_, end_) - base_;
}

int RichTextView::PartOf(int32_t offset) const {
    if (parts_.empty()) return 0;
    auto it = std::upper_bound(parts_.begin(), parts_.end(), offset);
    return static_cast<int>(std::max<ptrdiff_t>(0, it - parts_.begin() - 1));
}

char16_t RichTextView::CharAt(int32_t offset) const {
    if (!partwise_) return shown_.characters[static_cast<size_t>(offset)];
    return offset >= base_ && offset - base_ < static_cast<int32_t>(partChars_.size())
               ? partChars_[static_cast<size_t>(offset - base_)]
               : kFiller;
}

const RichTextView::ReadText& RichTextView::Readable() const {
    if (readGeneration_ == generation_) return read_;
    readGeneration_ = generation_;
    read_ = ReadText{};
    for (int32_t k = base_; k < end_; ++k) {
        char16_t c = CharAt(k);
        if (c == kFiller) continue;
        // A break of an overlong line (U+2029) reads as a line end.
        read_.characters += c == u'\u2029' ? u'\n' : c;
        read_.positions.push_back(k - base_);
    }
    return read_;
}

std::u16string RichTextView::PartCharacters() const {
    if (partwise_) return partChars_;
    return shown_.characters.substr(static_cast<size_t>(base_), static_cast<size_t>(end_ - base_));
}

void RichTextView::SplitIntoParts() {
    parts_.clear();
    if (partwise_) {
        // By the bytes: each part ends at a line end near its size when there is one,
        // never inside a character.
        const std::string& bytes = *bytes_;
        int32_t size = static_cast<int32_t>(bytes.size());
        bool utf8 = decoding_ == "utf-8";
        for (int32_t start = 0; start < size;) {
            parts_.push_back(start);
            int32_t end = start + kPartSize;
            if (end >= size - kPartSize / 4) break;
            int32_t back = end;
            while (back > end - 65536 && bytes[static_cast<size_t>(back - 1)] != '\n') --back;
            if (bytes[static_cast<size_t>(back - 1)] == '\n') end = back;
            while (utf8 && end < size &&
                   (static_cast<unsigned char>(bytes[static_cast<size_t>(end)]) & 0xC0) == 0x80)
                ++end;
            start = end;
        }
        return;
    }
    const std::u16string& chars = shown_.characters;
    int32_t size = static_cast<int32_t>(chars.size());
    if (size <= kLargestWhole) return;
    // Each part ends at a line end near its size when there is one, never inside a pair.
    for (int32_t start = 0; start < size;) {
        parts_.push_back(start);
        int32_t end = start + kPartSize;
        if (end >= size - kPartSize / 4) break;  // a short last part joins this one
        int32_t back = end;
        while (back > end - 65536 && chars[static_cast<size_t>(back - 1)] != u'\n') --back;
        if (chars[static_cast<size_t>(back - 1)] == u'\n') end = back;
        while (IsSurrogate(chars[static_cast<size_t>(end)]) &&
               chars[static_cast<size_t>(end)] >= 0xDC00)
            ++end;
        start = end;
    }
}

void RichTextView::LoadImages() {
    drawn_.clear();
    pictures_.clear();
    // Each file is read once however often the node shows it, and the pictures of one
    // node together stay within a bound: beyond it an image shows its text.
    std::unordered_map<std::string, int> byPath;  // -1: not drawable
    qint64 held = 0;
    for (const ShownImage& im : shown_.images) {
        if (im.path.empty()) continue;
        auto [it, added] = byPath.emplace(im.path, -1);
        if (added) {
            // A link among the manual's files may point anywhere: the file it leads to is
            // read only inside the manual's folder, and read by that name.
            std::optional<std::string> real = ResolvedWithin(im.path, shown_.imageFolders);
            if (!real) continue;
            QString path = QString::fromStdString(*real);
            QFileInfo info(path);
            // Only a regular file: a pipe or a device would block the reader.
            if (!info.isFile() || info.size() > kLargestImageFile) continue;
            QImageReader reader(path);
            reader.setDecideFormatFromContent(true);  // what the bytes are, whatever the name says
            QByteArray format = reader.format();
            QSize size = reader.size();
            if (format != "png" && format != "jpeg") continue;
            if (!size.isValid() ||
                held + 4 * static_cast<qint64>(size.width()) * size.height() > kLargestPictures)
                continue;
            QImage image = reader.read();
            if (image.isNull()) continue;  // broken: the fallback text stays
            held += image.sizeInBytes();
            pictures_.push_back(std::move(image));
            it->second = static_cast<int>(pictures_.size()) - 1;
        }
        if (it->second >= 0) drawn_.push_back(DrawnImage{im.offset, im.fallback, it->second});
    }
}

int RichTextView::WrapWidth() const {
    int margins = 2 * static_cast<int>(document()->documentMargin());
    int width = viewport()->width() - margins;
    if (lineWrapMode() == QTextEdit::FixedPixelWidth)
        width = std::min(width, lineWrapColumnOrWidth() - margins);
    return std::max(16, width - 2);
}

void RichTextView::FitImages(bool always) {
    if (drawn_.empty()) return;
    int wrap = WrapWidth();
    if (!always && wrap == fittedWidth_) return;
    fittedWidth_ = wrap;
    double column = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    QTextCursor c(document());
    c.beginEditBlock();  // laid out once for all the images
    for (const DrawnImage& im : drawn_) {
        if (im.offset < base_ || im.offset >= end_) continue;
        const QImage& picture = pictures_[static_cast<size_t>(im.picture)];
        // The room left on the image's line after the characters before it.
        int before = 0;
        for (int32_t i = im.offset - 1; i >= base_ && CharAt(i) != u'\n'; --i) {
            if (CharAt(i) != kFiller) ++before;
            if (before > 200) break;
        }
        int width = std::max(16, wrap - static_cast<int>(before * column) - 1);
        QTextImageFormat f;
        f.setName(ImageName(static_cast<size_t>(im.picture)));
        double scale = picture.width() > width ? static_cast<double>(width) / picture.width() : 1.0;
        f.setWidth(picture.width() * scale);
        f.setHeight(picture.height() * scale);
        c.setPosition(im.offset - base_);
        c.setPosition(im.offset - base_ + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(f);
    }
    c.endEditBlock();
}

void RichTextView::Show(const std::string& bytes, ShownText shown) {
    if (&bytes != &own_) own_ = bytes;
    ShowBytes(&own_, std::move(shown));
}

void RichTextView::ShowNodeText(const std::string& bytes, ShownText shown) {
    ShowBytes(&bytes, std::move(shown));
    // Whatever was shown as a copy is gone.
    if (&bytes != &own_) std::string().swap(own_);
}

void RichTextView::ShowBytes(const std::string* bytes, ShownText shown) {
    Flush();
    bytes_ = bytes;
    shown_ = std::move(shown);
    // A large node given without its characters is decoded a part at a time.
    partwise_ = shown_.characters.empty() && DecodesParts(bytes_->size());
    decoding_ = partwise_ ? DecodingOf(*bytes_, shown_.coding) : std::string();
    std::u16string().swap(partChars_);
    ClearHighlight();
    LoadImages();
    SplitIntoParts();
    ShowPart(0);
}

void RichTextView::ShowPart(int index) {
    Flush();
    index = std::clamp(index, 0, std::max(0, PartCount() - 1));
    int32_t size = static_cast<int32_t>(partwise_ ? bytes_->size() : shown_.characters.size());
    base_ = parts_.empty() ? 0 : parts_[static_cast<size_t>(index)];
    end_ = index + 1 < PartCount() ? parts_[static_cast<size_t>(index) + 1] : size;
    if (partwise_) partChars_ = PresentCharacters(*bytes_, decoding_, shown_, base_, end_);
    ++generation_;
    const char16_t* chars = partwise_ ? partChars_.data() : shown_.characters.data() + base_;

    // Copied as it is: QString::fromUtf16 would take a leading U+FEFF for a byte order mark
    // and drop it, and with it a position.
    QString text(reinterpret_cast<const QChar*>(chars), end_ - base_);
    // The fillers are drawn as kDrawnFiller (see there).
    text.replace(QChar(kFiller), QChar(kDrawnFiller));
    // A drawn image takes its first slot; its fallback's slots become fillers.
    for (const DrawnImage& im : drawn_) {
        if (im.offset < base_ || im.offset >= end_) continue;
        int32_t from = im.offset - base_;
        text[from] = QChar::ObjectReplacementCharacter;
        for (int32_t k = from + 1; k < std::min(from + im.fallback, end_ - base_); ++k)
            text[k] = QChar(kDrawnFiller);
    }
    setCurrentCharFormat(QTextCharFormat());
    // Every line the same height, whatever font a character of it is drawn from.
    QTextBlockFormat lines;
    lines.setLineHeight(QFontMetrics(font()).lineSpacing(), QTextBlockFormat::FixedHeight);
    document()->clear();  // which also drops the images of the node before
    // One pass over the text for its lines (the scroll bar, below) and its shaping.
    QString::size_type lineCount = 1;
    shaped_ = false;
    for (QChar c : text) {
        lineCount += c == u'\n';
        shaped_ = shaped_ || !DrawsUnshaped(c.unicode());
    }
    ApplyShaping();
    // The widget's own caret leaves the document while the text goes in: carried along to
    // the end of it, it would have the whole text laid out, when the batch cursor takes
    // its place, only to repaint where it was (the view shows from the top).
    setTextCursor(QTextCursor());
    for (size_t k = 0; k < pictures_.size(); ++k) {
        document()->addResource(QTextDocument::ImageResource, QUrl(ImageName(k)), pictures_[k]);
    }
    // A text taller than the view gets its scroll bar before it is laid out: appearing
    // afterwards, the bar would narrow the view and have the text laid out again. Every
    // line has the same height, so the lines tell; one that wraps only adds to them.
    const double margins = 2 * document()->documentMargin();
    if (static_cast<double>(lineCount) * lines.lineHeight() + margins > viewport()->height()) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // The text, its line height and its links in one edit block, so that the document
    // is laid out once for all of them rather than once per change.
    batch_ = QTextCursor(document());
    batch_.beginEditBlock();
    batching_ = true;
    document()->setPlainText(text);
    batch_.select(QTextCursor::Document);
    batch_.setBlockFormat(lines);
    // The document's own emphasis (a man page's bold and underlined words).
    for (const StyleRun& r : shown_.styles) {
        if (r.length <= 0 || r.offset + r.length <= base_ || r.offset >= end_) continue;
        QTextCharFormat f;
        if (r.style == TextStyle::Bold) {
            f.setFontWeight(QFont::Bold);
        } else {
            f.setFontItalic(true);
        }
        batch_.setPosition(ToPosition(std::max(r.offset, base_)));
        batch_.setPosition(ToPosition(std::min(r.offset + r.length, end_)),
                           QTextCursor::KeepAnchor);
        batch_.mergeCharFormat(f);
    }
    // A flowing paragraph's later lines wrap under the text of its first, as written.
    const double column = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    for (const FlowedParagraph& p : shown_.paragraphs) {
        if (p.indent <= 0 || p.end() <= base_ || p.offset >= end_) continue;
        QTextBlockFormat hanging = lines;
        hanging.setLeftMargin(p.indent * column);
        hanging.setTextIndent(-p.indent * column);
        batch_.setPosition(ToPosition(p.offset));
        batch_.setPosition(ToPosition(p.end()), QTextCursor::KeepAnchor);
        batch_.setBlockFormat(hanging);
    }
    for (const LinkMark& m : shown_.links) {
        if (m.length <= 0 || m.offset + m.length <= base_ || m.offset >= end_) continue;
        QTextCharFormat f;
        f.setForeground(colors_.Link(m.kind));
        f.setFontUnderline(true);
        batch_.setPosition(ToPosition(m.offset));
        batch_.setPosition(ToPosition(m.offset + m.length), QTextCursor::KeepAnchor);
        batch_.mergeCharFormat(f);
    }
    // A line holding an image grows to the image's height.
    for (const DrawnImage& im : drawn_) {
        if (im.offset < base_ || im.offset >= end_) continue;
        batch_.setPosition(im.offset - base_);
        batch_.setBlockFormat(QTextBlockFormat());
    }
    FitImages(true);
    batch_.setPosition(0);
    batch_.clearSelection();

    bool inParts = PartCount() > 1;
    if (inParts) {
        partLabel_->setText(tr("Part %1 of %2 of this large node: bytes %3 to %4 of %5.")
                                .arg(index + 1)
                                .arg(PartCount())
                                .arg(base_)
                                .arg(end_)
                                .arg(bytes_->size()));
        previousPart_->setEnabled(index > 0);
        nextPart_->setEnabled(index + 1 < PartCount());
        int h = partBar_->sizeHint().height();
        setViewportMargins(0, h, 0, 0);
        partBar_->show();
        PlacePartBar();
    } else if (partBar_->isVisible()) {
        partBar_->hide();
        setViewportMargins(0, 0, 0, 0);
    }
    QTimer::singleShot(0, this, [this] { Flush(); });
}

void RichTextView::Flush() {
    if (!batching_) return;
    batching_ = false;
    batch_.endEditBlock();
    setTextCursor(batch_);
    // The bar stays while the text needs it, and goes when a taller view no longer does.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void RichTextView::Apply(const QTextCursor& c) {
    if (batching_) {
        batch_ = c;
    } else {
        setTextCursor(c);
    }
}

void RichTextView::Reveal(int32_t offset) {
    if (PartCount() <= 1) return;
    int part = PartOf(offset);
    if (part != PartOf(base_)) ShowPart(part);
}

int RichTextView::Columns() const {
    const int advance = QFontMetrics(font()).horizontalAdvance(QLatin1Char('M'));
    const int width = viewport()->width() - 2 * int(document()->documentMargin());
    return advance > 0 ? std::max(20, width / advance) : 80;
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
    return base_ + cursorForPosition(QPoint(0, fontMetrics().lineSpacing() / 2)).position();
}

void RichTextView::ScrollToTop(int32_t offset) {
    Reveal(offset);
    Flush();
    QTextCursor c(document());
    c.setPosition(ToPosition(offset));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + cursorRect(c).top());
}

void RichTextView::ShowLine(int32_t start, int32_t end) {
    Reveal(start);
    Flush();
    QTextCursor c(document());
    c.setPosition(ToPosition(start));
    setTextCursor(c);
    // The line before it at the top, so that the reader sees where it begins.
    QTextBlock block = c.block();
    QTextBlock above = block.previous().isValid() ? block.previous() : block;
    QTextLayout* layout = above.layout();
    int lineInBlock = layout && layout->lineCount() > 0 ? layout->lineCount() - 1 : 0;
    double top = document()->documentLayout()->blockBoundingRect(above).top();
    if (layout && layout->lineCount() > 0 && above != block) top += layout->lineAt(lineInBlock).y();
    verticalScrollBar()->setValue(static_cast<int>(top));
    QTextEdit::ExtraSelection line;
    line.cursor = c;
    line.cursor.setPosition(ToPosition(std::max(start, end)), QTextCursor::KeepAnchor);
    line.format.setBackground(colors_.lineMark);
    setExtraSelections({line});
    highlighted_ = ByteRange{base_ + line.cursor.selectionStart(),
                             line.cursor.selectionEnd() - line.cursor.selectionStart()};
}

void RichTextView::ClearHighlight() {
    if (highlighted_.length == 0 && extraSelections().isEmpty()) return;
    highlighted_ = ByteRange{};
    setExtraSelections({});
}

void RichTextView::MarkMatches(const std::vector<ByteRange>& matches) {
    Flush();
    QList<QTextEdit::ExtraSelection> marks;
    for (const ByteRange& r : matches) {
        if (r.end() <= base_ || r.offset >= end_) continue;
        QTextEdit::ExtraSelection m;
        m.cursor = QTextCursor(document());
        m.cursor.setPosition(ToPosition(r.offset));
        m.cursor.setPosition(ToPosition(r.end()), QTextCursor::KeepAnchor);
        m.format.setBackground(QColor(255, 214, 102));
        marks.push_back(m);
    }
    setExtraSelections(marks);
}

void RichTextView::SetBaseFont(const QString& family, int points) {
    QFont f = font();
    f.setFamily(family);
    f.setStyleHint(QFont::AnyStyle);
    if (points > 0) basePoints_ = points;
    f.setPointSizeF(basePoints_ * zoom_ / 100.0);
    setFont(UnshapedWhenFixed(FixedWhenCourier(f)));
    ApplyFontMetrics();
    // The fixed line height follows the font.
    if (!bytes_->empty()) ShowPart(PartOf(base_));
}

void RichTextView::SetZoom(int percent) {
    if (percent <= 0 || percent == zoom_) return;
    zoom_ = percent;
    // Drawn again for the new line height and hanging indents.
    Redraw([this] {
        QFont f = font();
        f.setPointSizeF(basePoints_ * zoom_ / 100.0);
        setFont(f);
        ApplyFontMetrics();
    });
    TellColumns();
}

void RichTextView::TellColumns() {
    const int columns = Columns();
    if (columns == columnsTold_) return;
    columnsTold_ = columns;
    if (onColumnsChanged) onColumnsChanged(columns);
}

void RichTextView::Redraw(const std::function<void()>& change) {
    // The place is taken before the change, which may lay the text out anew.
    Flush();
    int32_t top = TopOffset();
    int32_t caret = SelStart();
    int32_t length = SelLength();
    ByteRange highlighted = highlighted_;
    if (change) change();
    if (bytes_->empty()) return;
    ShowPart(PartOf(top));
    Flush();
    if (highlighted.length > 0) {
        ShowLine(highlighted.offset, highlighted.end());
    }
    SetSelStart(caret);
    SetSelLength(length);
    ScrollToTop(top);
}

void RichTextView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        wheelAngle_ = 0;
        QTextEdit::wheelEvent(event);
        return;
    }
    event->accept();
    wheelAngle_ += event->angleDelta().y();
    int notches = wheelAngle_ / QWheelEvent::DefaultDeltasPerStep;
    wheelAngle_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0 && onZoomWheel) onZoomWheel(notches);
}

void RichTextView::SetRightMargin(int32_t twips) {
    // Each new width lays the whole text out again: only a change is passed on.
    int width = std::max(1, ToPixelsX(twips));
    if (lineWrapMode() == QTextEdit::FixedPixelWidth && lineWrapColumnOrWidth() == width) return;
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(width);
    FitImages();
}

void RichTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (partBar_->isVisible()) PlacePartBar();
    if (!drawn_.empty()) FitImages();
    TellColumns();
}

const LinkMark* RichTextView::LinkAt(int32_t offset) const {
    const auto& links = shown_.links;
    auto it = std::upper_bound(links.begin(), links.end(), offset,
                               [](int32_t v, const LinkMark& m) { return v < m.offset; });
    if (it == links.begin()) return nullptr;
    const LinkMark& m = *std::prev(it);
    return offset < m.offset + m.length ? &m : nullptr;
}

const LinkMark* RichTextView::LinkAtPoint(QPoint point) const {
    QTextCursor at = cursorForPosition(point);
    // The character under the pointer lies after the cursor position nearest to it,
    // unless the pointer is past the end of its line.
    int32_t position = at.position();
    QRect caret = cursorRect(at);
    if (point.x() < caret.x() && position > 0) --position;
    return LinkAt(base_ + position);
}

void RichTextView::mousePressEvent(QMouseEvent* event) {
    Flush();
    ClearHighlight();
    QTextEdit::mousePressEvent(event);
}

void RichTextView::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) return;
    bool link = LinkAtPoint(event->position().toPoint()) != nullptr;
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

bool RichTextView::ModifierKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return true;
        default:
            return false;
    }
}

void RichTextView::keyPressEvent(QKeyEvent* event) {
    Flush();
    if (!ModifierKey(*event)) ClearHighlight();
    int32_t before = base_ + textCursor().position();
    QTextEdit::keyPressEvent(event);
    SkipMarkup(before);
}

void RichTextView::SkipMarkup(int32_t from) {
    // The caret does not stop inside bytes that show nothing: it goes on to the end of
    // them in the direction it moved (to their end when it did not move).
    QTextCursor c = textCursor();
    int32_t at = base_ + c.position();
    auto it = std::upper_bound(shown_.hidden.begin(), shown_.hidden.end(), at,
                               [](int32_t v, const ByteRange& r) { return v < r.offset; });
    if (it == shown_.hidden.begin()) return;
    const ByteRange& r = *std::prev(it);
    if (at <= r.offset || at >= r.end()) return;
    int32_t to = at < from ? r.offset : r.end();
    if (c.hasSelection()) {
        int anchor = c.anchor();
        c.setPosition(anchor);
        c.setPosition(ToPosition(to), QTextCursor::KeepAnchor);
    } else {
        c.setPosition(ToPosition(to));
    }
    setTextCursor(c);
}

void RichTextView::paintEvent(QPaintEvent* event) {
    Flush();
    QTextEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter p(viewport());
        PaintFocusFrame(p, viewport()->rect(), palette());
    }
    if (onFirstPaint) std::exchange(onFirstPaint, nullptr)();
}

void RichTextView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    viewport()->update();  // the focus frame
}

void RichTextView::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}

int32_t RichTextView::SelStart() const { return base_ + Cursor().selectionStart(); }

void RichTextView::SetSelStart(int32_t offset) {
    Reveal(offset);
    QTextCursor c = Cursor();
    c.setPosition(ToPosition(offset));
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
    int64_t end = static_cast<int64_t>(base_) + start + std::max(0, length);
    c.setPosition(ToPosition(static_cast<int32_t>(std::min<int64_t>(end, end_))),
                  QTextCursor::KeepAnchor);
    Apply(c);
}

std::string RichTextView::SelText() const {
    int32_t s = std::clamp<int32_t>(SelStart(), 0, static_cast<int32_t>(bytes_->size()));
    int32_t len = std::min<int32_t>(SelLength(), static_cast<int32_t>(bytes_->size()) - s);
    return bytes_->substr(static_cast<size_t>(s), static_cast<size_t>(std::max(0, len)));
}

namespace {

// Bytes of the node decoded as its text is: a piece that begins or ends inside a
// character of several bytes leaves that character out.
QString DecodePiece(std::string_view sel, bool utf8, const std::string& coding) {
    if (!utf8)
        return QString::fromStdU16String(
            DecodeCharacters(sel, coding.empty() ? "iso-8859-1" : coding, false));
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
    return QString::fromStdU16String(
        DecodeCharacters(sel.substr(from, to > from ? to - from : 0), "utf-8", false));
}

}  // namespace

QString RichTextView::SelectedCharacters() const {
    // Decoded from the bytes themselves, as the node is shown: what the display changed
    // (fillers, breaks of overlong lines) does not reach the clipboard. Hidden markup is
    // left out; an image gives its fallback characters.
    std::string sel = SelText();
    int32_t start = std::clamp<int32_t>(SelStart(), 0, static_cast<int32_t>(bytes_->size()));
    int32_t stop = start + static_cast<int32_t>(sel.size());
    bool utf8 = DecodesAsUtf8(*bytes_, shown_.coding);
    // The ranges that do not copy as their bytes, in order: images, then hidden bytes.
    struct Skip {
        ByteRange range;
        const ShownImage* image;
    };
    std::vector<Skip> skips;
    for (const ShownImage& im : shown_.images)
        skips.push_back(Skip{ByteRange{im.offset, im.length}, &im});
    for (const ByteRange& h : shown_.hidden) skips.push_back(Skip{h, nullptr});
    std::sort(skips.begin(), skips.end(),
              [](const Skip& a, const Skip& b) { return a.range.offset < b.range.offset; });

    QString out;
    int32_t at = start;
    std::string_view bytes(*bytes_);
    for (const Skip& s : skips) {
        if (s.range.end() <= at) continue;
        if (s.range.offset >= stop) break;
        if (s.range.offset > at)
            out += DecodePiece(bytes.substr(at, s.range.offset - at), utf8, shown_.coding);
        if (s.image) {
            int32_t from = std::max(at, s.image->offset);
            int32_t to = std::min(stop, s.image->offset + s.image->fallback);
            for (int32_t k = from; k < to; ++k) {
                char16_t c = CharAt(k);
                if (c != kFiller) out += QChar(c);
            }
        }
        at = std::max(at, s.range.end());
    }
    if (at < stop) out += DecodePiece(bytes.substr(at, stop - at), utf8, shown_.coding);
    return out;
}

int32_t RichTextView::Find(const std::string& text, int32_t start, bool matchCase) {
    if (start < 0) return -1;
    size_t found =
        FindShownText(*bytes_, text, static_cast<size_t>(start), matchCase, MarkupRanges(shown_));
    if (found == std::string::npos) return -1;
    int32_t at = static_cast<int32_t>(found);
    Flush();
    Reveal(at);
    Flush();
    QTextCursor c = textCursor();
    c.setPosition(ToPosition(at));
    c.setPosition(ToPosition(at + static_cast<int32_t>(text.size())), QTextCursor::KeepAnchor);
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
    SkipMarkup(base_ + textCursor().position());
    if (onMouseUp) onMouseUp(event->button(), event->position().toPoint());
}

}  // namespace quillet
