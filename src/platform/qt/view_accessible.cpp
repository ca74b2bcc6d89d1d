// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/view_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/qt/rich_text_view.h"

namespace quillet {

namespace {

// Presents a RichTextView to assistive technology as plain readable text with a child for each
// link. Three kinds of offset meet here: document offsets in a LinkMark, widget positions counted
// from PartStart, and read offsets into the characters of ReadText; Position and ReadOffset
// translate between the last two. Sync builds the link children on demand, registers them with
// QAccessible and replaces them when the view's generation or number of links changes. A link
// keeps an index and a generation instead of its mark, so it looks the mark up for each query and
// answers with empty values once the view has moved on.
class ViewAccessible;

// One link of the node shown: its label as read, and where it leads.
class LinkAccessible : public QAccessibleInterface, public QAccessibleHyperlinkInterface {
  public:
    LinkAccessible(ViewAccessible* view, RichTextView* widget, int index, uint64_t generation)
        : view_(view), widget_(widget), index_(index), generation_(generation) {}

    // The widget is tested first because the QPointer turns null when the view is destroyed. The
    // generation catches a link held from an earlier text, whose index could otherwise name an
    // unrelated link in the new one.
    bool isValid() const override {
        return widget_ && widget_->Generation() == generation_ &&
               index_ < static_cast<int>(widget_->Links().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return widget_ ? widget_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.linked = true;
        s.readOnly = true;
        // Not showing while the view is not (its page behind another, the window closed).
        s.invisible = !isValid() || !widget_->isVisible();
        s.offscreen = s.invisible;
        return s;
    }
    // The result travels as a void pointer, so the cast to the exact base has to happen here: with
    // two base classes, the hyperlink part does not sit at the address of the object itself.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::HyperlinkInterface
                   ? static_cast<QAccessibleHyperlinkInterface*>(this)
                   : nullptr;
    }

    // QAccessibleHyperlinkInterface: the label's offsets in the text as read.
    QString anchor() const override { return text(QAccessible::Name); }
    QString anchorTarget() const override { return text(QAccessible::Description); }
    int startIndex() const override;
    int endIndex() const override;

  private:
    // Null once the link is stale, which each caller has to check. The pointer leads into the
    // view's own list, so use it at once and do not store it.
    const LinkMark* Mark() const {
        return isValid() ? &widget_->Links()[static_cast<size_t>(index_)] : nullptr;
    }
    // A plain pointer is enough: the view's interface deletes its links in its destructor and so
    // outlives them.
    ViewAccessible* view_;
    QPointer<RichTextView> widget_;
    int index_;
    uint64_t generation_;
};

// The read offset of a widget position: the first character read at or after it.
int ReadOffset(const RichTextView::ReadText& read, int32_t position) {
    // Needs the positions in ascending order. With positions 0, 1, 5, 6 the widget's characters 2
    // to 4 are not read, so position 3 gives read offset 2, the character at 5; a position past 6
    // gives 4, the number of characters.
    auto it = std::lower_bound(read.positions.begin(), read.positions.end(), position);
    return static_cast<int>(it - read.positions.begin());
}

class ViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ViewAccessible(RichTextView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}
    // DropLinks works from the stored ids alone, so it does not need the widget, which may already
    // be going away.
    ~ViewAccessible() override { DropLinks(); }

    RichTextView* View() const { return static_cast<RichTextView*>(widget()); }
    const RichTextView::ReadText& Read() const { return View()->Readable(); }
    // The widget's position of a read offset (the end when past it).
    int Position(int offset) const {
        // The reverse of ReadOffset: with positions 0, 1, 5, 6, offset 2 gives 5, a negative
        // offset gives 0, and offset 4 gives the length of the part, so a caret can stand after
        // the last character.
        const auto& p = Read().positions;
        if (offset < 0) return 0;
        if (offset >= static_cast<int>(p.size())) return View()->PartEnd() - View()->PartStart();
        return p[static_cast<size_t>(offset)];
    }
    int Offset(int position) const { return ReadOffset(Read(), position); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The role given to the base class is editable text, so this flag is what tells a screen
        // reader that the text cannot be changed.
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::fromStdU16String(Read().characters);
        return QAccessibleWidget::text(t);
    }

    // The links, then the widget's own children (the part bar and the scroll bars).
    int childCount() const override { return LinkCount() + QAccessibleWidget::childCount(); }
    // Must number the children as childCount and indexOfChild do: with three links, index 4 is the
    // widget's own child 1.
    QAccessibleInterface* child(int index) const override {
        int links = LinkCount();
        if (index < 0) return nullptr;
        if (index < links) return Link(index);
        return QAccessibleWidget::child(index - links);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Brings the ids up to date first, so that their order matches the links LinkCount counts.
        Sync();
        for (size_t k = 0; k < ids_.size(); ++k)
            if (QAccessible::accessibleInterface(ids_[k]) == child) return static_cast<int>(k);
        int own = QAccessibleWidget::indexOfChild(child);
        return own < 0 ? -1 : LinkCount() + own;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
        if (const LinkMark* m = View()->LinkAtPoint(at)) {
            const auto& links = View()->Links();
            // LinkAtPoint gives an element of the Links() array, so its distance from the start is
            // the child's index; a pointer to a copy would break this.
            return Link(static_cast<int>(m - links.data()));
        }
        return QAccessibleWidget::childAt(x, y);
    }

    // QAccessibleTextInterface, in offsets of the text as read.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        QTextCursor c = View()->textCursor();
        if (index != 0 || !c.hasSelection()) return;
        *start = Offset(c.selectionStart());
        *end = Offset(c.selectionEnd());
    }
    int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
    // There is one selection at most, so adding one replaces what was selected.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor c = View()->textCursor();
        c.clearSelection();
        View()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override {
        QTextCursor c = View()->textCursor();
        // The first call sets the anchor and the second drags the caret, so the caret ends up at
        // `end`, even when that lies before `start`.
        c.setPosition(Position(start));
        c.setPosition(Position(end), QTextCursor::KeepAnchor);
        View()->setTextCursor(c);
    }
    int cursorPosition() const override { return Offset(View()->textCursor().position()); }
    void setCursorPosition(int position) override {
        QTextCursor c = View()->textCursor();
        c.setPosition(Position(position));
        View()->setTextCursor(c);
    }
    QString text(int start, int end) const override {
        const std::u16string& chars = Read().characters;
        int size = static_cast<int>(chars.size());
        start = std::clamp(start, 0, size);
        // A negative `end` means the end of the text, and the lower bound of `start` keeps the
        // length from going below zero: with 10 characters, (4, -1) gives the last six and (4, 2)
        // gives nothing.
        end = end < 0 ? size : std::clamp(end, start, size);
        return QString::fromStdU16String(
            chars.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }
    int characterCount() const override { return static_cast<int>(Read().characters.size()); }
    QRect characterRect(int offset) const override {
        // A cursor of its own, so that asking for a rectangle does not move the reader's caret.
        QTextCursor c(View()->document());
        c.setPosition(Position(offset));
        QRect r = View()->cursorRect(c);
        // cursorRect describes a caret, not a character, so the width of an M stands in for the
        // character's width.
        r.setWidth(View()->fontMetrics().horizontalAdvance(QLatin1Char('M')));
        return QRect(View()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        QPoint at = View()->viewport()->mapFromGlobal(point);
        return Offset(View()->cursorForPosition(at).position());
    }
    void scrollToSubstring(int start, int) override {
        // ScrollToTop counts from the start of the document, so the part's start is added back to
        // the widget position.
        View()->ScrollToTop(View()->PartStart() + Position(start));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = offset;
        *end = offset + 1;
        return QString();
    }

    // The link children, made anew for each text shown.
    int LinkCount() const { return static_cast<int>(View()->Links().size()); }
    QAccessibleInterface* Link(int index) const {
        Sync();
        if (index < 0 || index >= static_cast<int>(ids_.size())) return nullptr;
        return QAccessible::accessibleInterface(ids_[static_cast<size_t>(index)]);
    }

  private:
    void Sync() const {
        // The count is compared as well because generation_ starts at 0: a view still at
        // generation 0 with links would otherwise never get its children.
        if (generation_ == View()->Generation() && ids_.size() == View()->Links().size()) return;
        // Deletes the old interfaces, so a link pointer obtained before this call must not be used
        // after it.
        const_cast<ViewAccessible*>(this)->DropLinks();
        generation_ = View()->Generation();
        for (size_t k = 0; k < View()->Links().size(); ++k) {
            auto* link = new LinkAccessible(const_cast<ViewAccessible*>(this), View(),
                                            static_cast<int>(k), generation_);
            // Registering hands the object to Qt's cache; the id is kept because deletion goes
            // through it.
            ids_.push_back(QAccessible::registerAccessibleInterface(link));
        }
    }
    void DropLinks() {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }
    mutable std::vector<QAccessible::Id> ids_;
    mutable uint64_t generation_ = 0;
};

// Defined down here because turning view_ into its base class needs the whole definition of
// ViewAccessible.
QAccessibleInterface* LinkAccessible::parent() const { return view_; }

QString LinkAccessible::text(QAccessible::Text t) const {
    const LinkMark* m = Mark();
    if (!m) return QString();
    if (t == QAccessible::Name) {
        const RichTextView::ReadText& read = widget_->Readable();
        // Mark offsets count from the start of the document: in a part starting at 1000, a mark at
        // 1010 of length 5 covers widget positions 10 to 15, which are then turned into read
        // offsets, leaving out what is not read.
        int from = ReadOffset(read, m->offset - widget_->PartStart());
        int to = ReadOffset(read, m->offset + m->length - widget_->PartStart());
        return QString::fromStdU16String(
            read.characters.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    }
    // Where it leads: its target, else (a menu entry "* Name::") the node its label names.
    if (t == QAccessible::Description)
        return m->target ? QString::fromStdString(*m->target) : text(QAccessible::Name);
    return QString();
}

int LinkAccessible::startIndex() const {
    const LinkMark* m = Mark();
    return m ? ReadOffset(widget_->Readable(), m->offset - widget_->PartStart()) : -1;
}

int LinkAccessible::endIndex() const {
    const LinkMark* m = Mark();
    return m ? ReadOffset(widget_->Readable(), m->offset + m->length - widget_->PartStart()) : -1;
}

QRect LinkAccessible::rect() const {
    const LinkMark* m = Mark();
    if (!m) return QRect();
    QTextCursor c(widget_->document());
    // A link may cross the edge of the part shown, and a cursor cannot leave the widget's text: in
    // a part from 1000 to 2000, a link at 1990 of length 20 is cut to positions 990 to 1000.
    int32_t start = std::max(m->offset, widget_->PartStart()) - widget_->PartStart();
    int32_t end = std::min(m->offset + m->length, widget_->PartEnd()) - widget_->PartStart();
    c.setPosition(start);
    QRect r = widget_->cursorRect(c);
    c.setPosition(end);
    // Joins the caret rectangles at both ends, so a link wrapped onto a second line gets a box
    // reaching over both lines.
    r = r.united(widget_->cursorRect(c));
    return QRect(widget_->viewport()->mapToGlobal(r.topLeft()), r.size());
}

}  // namespace

QAccessibleInterface* DocumentViewAccessible(const QString& className, QObject* object) {
    // Null tells Qt that this factory does not serve the class, so it goes on to look elsewhere.
    if (className != QLatin1String("quillet::RichTextView")) return nullptr;
    auto* view = qobject_cast<RichTextView*>(object);
    return view ? new ViewAccessible(view) : nullptr;
}

}  // namespace quillet
