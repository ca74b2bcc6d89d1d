// The document view on QTextEdit: one position per byte of the text it is given, and
// the node's links drawn from their marks.
#pragma once

#include <QTextEdit>
#include <functional>

#include "platform/document_view.h"

namespace quillet {

class RichTextView : public QTextEdit, public DocumentView {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);

    void Show(const std::string& bytes, const ShownText& shown) override;
    const std::string& Text() const override { return bytes_; }
    int32_t SelStart() const override;
    void SetSelStart(int32_t offset) override;
    int32_t SelLength() const override;
    void SetSelLength(int32_t length) override;
    std::string SelText() const override;
    int32_t Find(const std::string& text, int32_t start, bool matchCase) override;
    void SetFocus() override;
    void ScrollToCaret() override;
    int32_t TopOffset() const override;
    void ScrollToTop(int32_t offset) override;

    // The base font of every text shown from now on, and of the one shown.
    void SetBaseFont(const QString& family, int points);
    // Lines wrap at that width.
    void SetRightMargin(int32_t twips);

    // The selected text as the reader sees it (decoded characters, no fillers).
    QString SelectedCharacters() const;
    const std::string& Coding() const { return shown_.coding; }
    const std::vector<LinkMark>& Links() const { return shown_.links; }
    // The link drawn at a byte offset, if any.
    const LinkMark* LinkAt(int32_t offset) const;

    // Raised on a mouse button's release, after the caret has moved: the button and the
    // point in the view's own coordinates.
    std::function<void(Qt::MouseButton, QPoint)> onMouseUp;

    // Ends the formatting of a freshly shown text: the layout runs once and the caret
    // reaches the widget. Runs by itself when control returns to the event loop.
    void Flush();

protected:
    // Copying from the view gives the characters a reader sees, without the fillers.
    QMimeData* createMimeDataFromSelection() const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Over a link the pointer becomes a hand.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t Clamp(int32_t offset) const;
    // The selection the program works on: the batch cursor while a text is being laid
    // out, else the widget's own.
    QTextCursor Cursor() const { return batching_ ? batch_ : textCursor(); }
    void Apply(const QTextCursor& c);
    QTextCursor batch_;
    bool batching_ = false;
    std::string bytes_;
    ShownText shown_;
};

// The colours links are drawn in.
QColor LinkColor(LinkKind kind);

}  // namespace quillet
