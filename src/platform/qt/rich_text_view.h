// SPDX-License-Identifier: GPL-3.0-or-later
// The document view on QTextEdit: one position per byte of the text it is given, and
// the node's links drawn from their marks, its markup hidden and its images drawn.
#pragma once

#include <QImage>
#include <QTextEdit>
#include <functional>

#include "platform/document_view.h"
#include "platform/qt/theme.h"

class QLabel;
class QPushButton;

namespace quillet {

class RichTextView : public QTextEdit, public DocumentView {
    Q_OBJECT
  public:
    explicit RichTextView(QWidget* parent = nullptr);

    // Shows a copy of the bytes given.
    void Show(const std::string& bytes, ShownText shown) override;
    // Refers to the engine's bytes instead, which outlive their showing.
    void ShowNodeText(const std::string& bytes, ShownText shown) override;
    const std::string& Text() const override { return *bytes_; }
    // A node too large to show whole is decoded a part at a time.
    bool DecodesParts(size_t bytes) const override {
        return bytes > static_cast<size_t>(kLargestWhole);
    }
    // The characters of the part shown (UTF-16, one unit per byte).
    std::u16string PartCharacters() const;
    // The part shown as a reader reads it: fillers and hidden bytes left out, the breaks
    // of overlong lines as line feeds; with, for each character, its position in the
    // widget's document. Made again only when another text or part is shown.
    struct ReadText {
        std::u16string characters;
        std::vector<int32_t> positions;
    };
    const ReadText& Readable() const;
    // Counts the texts and parts shown: what was read from an earlier one is stale.
    uint64_t Generation() const { return generation_; }
    int32_t SelStart() const override;
    void SetSelStart(int32_t offset) override;
    int32_t SelLength() const override;
    void SetSelLength(int32_t length) override;
    std::string SelText() const override;
    int32_t Find(const std::string& text, int32_t start, bool matchCase) override;
    void SetFocus() override;
    void ScrollToCaret() override;
    int32_t TopOffset() const override;
    int Columns() const override;
    void ScrollToTop(int32_t offset) override;
    void ShowLine(int32_t start, int32_t end) override;
    // The bytes ShowLine highlighted, while they are (length 0 otherwise).
    ByteRange Highlighted() const { return highlighted_; }
    // Ends that highlight (a key or a click does).
    void ClearHighlight();
    // Shift, Ctrl, Alt or Meta pressed alone: the start of a key such as Shift+F3, which
    // ends no highlight by itself.
    static bool ModifierKey(const QKeyEvent& event);
    // Marks these bytes (sorted) until the next key or click, as that highlight is: every
    // match of a search, beside the one selected. Those outside the part shown are not.
    void MarkMatches(const std::vector<ByteRange>& matches);

    // The base font of every text shown from now on, and of the one shown.
    void SetBaseFont(const QString& family, int points);
    // The text drawn at `percent` of the base font's size; the line shown at the top
    // and the caret stay where they were.
    void SetZoom(int percent);
    int ZoomPercent() const { return zoom_; }
    // The colours drawn now: the palette's, made readable (a new palette redraws).
    const ViewColors& Colors() const { return colors_; }
    // Lines wrap at that width.
    void SetRightMargin(int32_t twips);

    // The selected text as the reader sees it (decoded characters, no fillers, no
    // hidden markup; an image as its text picture or description).
    QString SelectedCharacters() const;
    const std::string& Coding() const { return shown_.coding; }
    const std::vector<LinkMark>& Links() const { return shown_.links; }
    // What the view was given to show (characters, links, hidden ranges, images).
    const ShownText& Presented() const { return shown_; }
    // The link drawn at a byte offset, if any.
    const LinkMark* LinkAt(int32_t offset) const;
    // The link under a point of the viewport, if any.
    const LinkMark* LinkAtPoint(QPoint at) const;

    // A node too large to lay out at once is shown in parts: the bytes
    // [PartStart(), PartEnd()) are in the widget, the others a button press away.
    int32_t PartStart() const { return base_; }
    int32_t PartEnd() const { return end_; }
    int PartCount() const { return static_cast<int>(parts_.size()); }
    void ShowPart(int index);
    // The images drawn now, by byte offset.
    int DrawnImageCount() const { return static_cast<int>(drawn_.size()); }

    // Raised on a mouse button's release, after the caret has moved: the button and the
    // point in the view's own coordinates.
    std::function<void(Qt::MouseButton, QPoint)> onMouseUp;
    // Raised for Ctrl+wheel: the whole notches turned, positive away from the reader.
    std::function<void(int)> onZoomWheel;
    // Raised when a resize or a zoom changes how many columns the view holds: the new count.
    std::function<void(int)> onColumnsChanged;
    // Raised once, when the view has painted for the first time.
    std::function<void()> onFirstPaint;

    // Ends the formatting of a freshly shown text: the layout runs once and the caret
    // reaches the widget. Runs by itself when control returns to the event loop.
    void Flush();

    // What the widget holds for a filler: U+FEFF draws nothing, as U+200B does, and the
    // usual monospace fonts hold it; a filler taken from a fallback font would bring that
    // font's leading and move its line off the others.
    static constexpr char16_t kDrawnFiller = u'\uFEFF';

    // Nodes with more characters than this are shown in parts of about kPartSize.
    static constexpr int32_t kLargestWhole = 4 << 20;
    static constexpr int32_t kPartSize = 2 << 20;

  protected:
    // Copying from the view gives the characters a reader sees, without the fillers.
    QMimeData* createMimeDataFromSelection() const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Over a link the pointer becomes a hand.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Ctrl+wheel zooms through the window (onZoomWheel), never by QTextEdit's own steps.
    void wheelEvent(QWheelEvent* event) override;
    // With the focus the view draws a frame in the selection colour inside its edge, so the
    // keyboard's place shows even when the caret is scrolled away or blinked off.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void TellColumns();
    int columnsTold_ = 0;
    void changeEvent(QEvent* event) override;

  private:
    struct DrawnImage {
        int32_t offset;
        int32_t fallback;  // the slots of its fallback characters, from offset
        int picture;       // in pictures_
    };
    // A byte offset as a position of the widget's document, kept inside the part shown.
    int32_t ToPosition(int32_t offset) const;
    // Shows the part holding that byte offset, unless it is shown.
    void Reveal(int32_t offset);
    int PartOf(int32_t offset) const;
    void SplitIntoParts();
    void LoadImages();
    // Every image's width: its own, or the room on its line when that is less; again
    // after a resize only when the width lines wrap at has changed.
    void FitImages(bool always = false);
    int fittedWidth_ = -1;
    int WrapWidth() const;
    void ApplyFontMetrics();
    // The font's size: the base size at the zoom.
    void ApplySize();
    // Makes a change, then draws the text shown again at the place it showed, the caret
    // and the marked line kept.
    void Redraw(const std::function<void()>& change);
    ViewColors colors_;
    mutable ReadText read_;
    mutable uint64_t readGeneration_ = 0;
    uint64_t generation_ = 1;
    double basePoints_ = 10;
    int zoom_ = 100;
    int wheelAngle_ = 0;  // of a notch turned partly, as touchpads send it
    // The view's font, drawn without text shaping when it is fixed-pitch (see there).
    static QFont UnshapedWhenFixed(QFont f);
    // The document's font for the part shown: shaped when its characters need it.
    void ApplyShaping();
    bool shaped_ = false;  // the part shown holds characters that need shaping
    void PlacePartBar();
    // The selection the program works on: the batch cursor while a text is being laid
    // out, else the widget's own.
    QTextCursor Cursor() const { return batching_ ? batch_ : textCursor(); }
    void Apply(const QTextCursor& c);
    QTextCursor batch_;
    bool batching_ = false;
    void ShowBytes(const std::string* bytes, ShownText shown);
    // The character drawn for a byte of the part shown.
    char16_t CharAt(int32_t offset) const;
    bool partwise_ = false;  // the characters come a part at a time, in partChars_
    std::string decoding_;   // what the bytes decode as, then
    std::u16string partChars_;
    std::string own_;                   // the bytes of a text shown as a copy
    const std::string* bytes_ = &own_;  // the bytes shown: own_ or the engine's
    ShownText shown_;
    std::vector<DrawnImage> drawn_;  // in text order
    std::vector<QImage> pictures_;   // each file's picture once
    std::vector<int32_t> parts_;     // the first byte of each part, when there are several
    // Moves the caret out of hidden bytes, onward from where it was before (`from`).
    void SkipMarkup(int32_t from);
    ByteRange highlighted_;
    int32_t base_ = 0;
    int32_t end_ = 0;
    QWidget* partBar_ = nullptr;
    QLabel* partLabel_ = nullptr;
    QPushButton* previousPart_ = nullptr;
    QPushButton* nextPart_ = nullptr;
};

}  // namespace quillet
