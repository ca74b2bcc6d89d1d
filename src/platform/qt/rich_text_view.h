// The document view on QTextEdit: one position per byte of the text it is given.
#pragma once

#include <QTextEdit>
#include <functional>

#include "platform/document_view.h"

namespace quillet {

class RichTextView : public QTextEdit, public DocumentView {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);

    void SetText(const std::string& bytes) override;
    const std::string& Text() const override { return bytes_; }
    void SetCoding(const std::string& coding) override { coding_ = coding; }
    int32_t SelStart() const override;
    void SetSelStart(int32_t offset) override;
    int32_t SelLength() const override;
    void SetSelLength(int32_t length) override;
    std::string SelText() const override;
    std::optional<uint32_t> SelColor() const override;
    void SetSelColor(uint32_t bgr) override;
    void SetSelUnderline(bool on) override;
    void SetSelFontName(const std::string& name) override;
    void SetSelFontSize(int16_t points) override;
    void SetRightMargin(int32_t twips) override;
    int32_t Find(const std::string& text, int32_t start, int options) override;
    void SetFocus() override;
    void ScrollToCaret() override;
    TwipRect Geometry() const override;
    void SetGeometry(const TwipRect& rect) override;

    // The selected text as the reader sees it (decoded characters, no fillers).
    QString SelectedCharacters() const;
    const std::string& Coding() const { return coding_; }

    // Raised on a mouse button's release, after the caret has moved:
    // button (1 left, 2 right, 4 middle), shift state, x and y in twips within the view.
    std::function<void(int, int, int32_t, int32_t)> onMouseUp;

    // Ends the formatting of a freshly set text: the layout runs once and the caret and
    // selection reach the widget. Runs by itself when control returns to the event loop.
    void Flush();

protected:
    // Copying from the view gives the characters a reader sees, without the fillers.
    QMimeData* createMimeDataFromSelection() const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Over a link mark the pointer becomes a hand.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t Clamp(int32_t offset) const;
    // The selection the program works on: the batch cursor while a text is being marked,
    // else the widget's own.
    QTextCursor Cursor() const { return batching_ ? batch_ : textCursor(); }
    void Apply(const QTextCursor& c);
    QTextCursor batch_;
    bool batching_ = false;
    std::string bytes_;
    std::string coding_;
};

}  // namespace quillet
