// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reader_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>

#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "app/view_keys.h"
#include "nav/link_following.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

ReaderKeys::ReaderKeys(MainWindow& window, DocumentPage& page)
    : QObject(&page.View()), w_(window), page_(page), view_(page.View()) {
    view_.installEventFilter(this);
}

std::optional<Command> ReaderKeys::CommandFor(const QString& text) {
    const ViewKey* k = FindTypedKey(text);
    if (!k || k->action != ViewAction::RunCommand) return std::nullopt;
    return k->command;
}

void ReaderKeys::CaretIntoView() {
    // The caret follows the page, so that Tab and the commands start where the reader is.
    QRect caret = view_.cursorRect();
    QRect shown = view_.viewport()->rect();
    if (shown.contains(caret.center())) return;
    QScrollBar* bar = view_.verticalScrollBar();
    int keep = bar->value();
    view_.setTextCursor(view_.cursorForPosition(QPoint(0, 0)));
    bar->setValue(keep);  // the caret's own scrolling would undo the page
}

void ReaderKeys::AlignTopLine() {
    // A page ends on a whole line, as a terminal's reader pages: no line is cut at the
    // top, and the place kept (the top line's offset) shows the same picture again.
    QScrollBar* bar = view_.verticalScrollBar();
    if (bar->value() > bar->minimum() && bar->value() < bar->maximum())
        view_.ScrollToTop(view_.TopOffset());
}

void ReaderKeys::PageForward() {
    view_.Flush();
    QScrollBar* bar = view_.verticalScrollBar();
    if (bar->value() >= bar->maximum()) {
        // A node too large to show at once goes on with its next part first.
        if (view_.PartCount() > 1 && static_cast<size_t>(view_.PartEnd()) < view_.Text().size()) {
            int32_t next = view_.PartEnd();
            view_.ScrollToTop(next);
            view_.SetSelStart(next);
            view_.verticalScrollBar()->setValue(0);
            return;
        }
        w_.Run(Command::NextInOrder);
        return;
    }
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    AlignTopLine();
    CaretIntoView();
}

void ReaderKeys::PageBack() {
    view_.Flush();
    QScrollBar* bar = view_.verticalScrollBar();
    if (bar->value() <= bar->minimum()) {
        if (view_.PartCount() > 1 && view_.PartStart() > 0) {
            int32_t last = view_.PartStart() - 1;
            view_.ScrollToTop(last);
            view_.SetSelStart(last);
            view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
            return;
        }
        std::string before = view_.Text();
        int16_t pos = w_.engine().doc->HistPos;
        w_.Run(Command::PrevInOrder);
        if (w_.engine().doc->HistPos == pos && view_.Text() == before) return;
        // Reading backwards arrives at the end of the node before.
        view_.Flush();
        QScrollBar* end = view_.verticalScrollBar();
        end->setValue(end->maximum());
        view_.setTextCursor(view_.cursorForPosition(QPoint(0, 0)));
        end->setValue(end->maximum());
        return;
    }
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    AlignTopLine();
    CaretIntoView();
}

void ReaderKeys::NextLink(bool forward) {
    const std::vector<LinkMark>& links = view_.Links();
    if (links.empty()) return;
    int32_t start = view_.SelStart();
    int32_t length = view_.SelLength();
    // On a link already: move from it; else from the caret.
    const LinkMark* on = length > 0 ? view_.LinkAt(start) : nullptr;
    bool onLink = on && on->offset == start && on->length == length;
    const LinkMark* pick = nullptr;
    if (forward) {
        for (const LinkMark& m : links) {
            if (m.length > 0 && (onLink ? m.offset > start : m.offset >= start)) {
                pick = &m;
                break;
            }
        }
        if (!pick) pick = &links.front();  // round to the first
    } else {
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            if (it->length > 0 && it->offset < start) {
                pick = &*it;
                break;
            }
        }
        if (!pick) pick = &links.back();
    }
    view_.SetSelStart(pick->offset);
    view_.SetSelLength(pick->length);
    view_.ScrollToCaret();
}

void ReaderKeys::FollowLink() { page_.RichText_MouseUp(Qt::LeftButton, QPoint()); }

void ReaderKeys::MenuItem(int n) {
    std::vector<const LinkMark*> items;
    for (const LinkMark& m : view_.Links()) {
        if (m.kind == LinkKind::Menu && m.length > 0) items.push_back(&m);
    }
    if (items.empty()) {
        w_.statusBar()->showMessage(MainWindow::tr("No menu in this node."));
        return;
    }
    if (n > static_cast<int>(items.size())) {
        w_.statusBar()->showMessage(MainWindow::tr("This menu has no item %1.").arg(n));
        return;
    }
    const LinkMark* item = n == 0 ? items.back() : items[static_cast<size_t>(n - 1)];
    view_.SetSelStart(item->offset);
    view_.SetSelLength(item->length);
    FollowLink();
}

void ReaderKeys::LineDown(bool down) {
    QTextCursor c = view_.textCursor();
    c.clearSelection();
    c.movePosition(down ? QTextCursor::Down : QTextCursor::Up);
    view_.setTextCursor(c);
    view_.ensureCursorVisible();
}

void ReaderKeys::NodeEdge(bool end) {
    view_.SetSelStart(end ? static_cast<int32_t>(view_.Text().size()) : 0);
    view_.ScrollToCaret();
    // The whole way, margins included: the caret alone stops a few pixels short.
    QScrollBar* bar = view_.verticalScrollBar();
    bar->setValue(end ? bar->maximum() : bar->minimum());
}

bool ReaderKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &view_) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys that are the window's commands reach their commands, not the text edit's
        // own copy and select-all.
        auto* k = static_cast<QKeyEvent*>(event);
        if (w_.IsCommandKey(QKeySequence(k->keyCombination()))) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && !RichTextView::ModifierKey(*k)) {
        view_.Flush();
        view_.ClearHighlight();  // a line an index entry lit stays lit until the next key
    }
    const ViewKey* key = FindViewKey(*k);
    if (!key) return false;
    view_.Flush();
    Do(*key);
    return true;
}

void ReaderKeys::Do(const ViewKey& key) {
    switch (key.action) {
        case ViewAction::RunCommand:
            w_.Run(key.command);
            break;
        case ViewAction::PageForward:
            PageForward();
            break;
        case ViewAction::PageBack:
            PageBack();
            break;
        case ViewAction::LineDown:
        case ViewAction::LineUp:
            view_.ClearHighlight();
            LineDown(key.action == ViewAction::LineDown);
            break;
        case ViewAction::NodeStart:
        case ViewAction::NodeEnd:
            NodeEdge(key.action == ViewAction::NodeEnd);
            break;
        case ViewAction::NextLink:
        case ViewAction::PrevLink:
            NextLink(key.action == ViewAction::NextLink);
            break;
        case ViewAction::FollowLink:
            FollowLink();
            break;
        case ViewAction::LinkInNewTab: {
            // The link with the focus opens in a new document behind this one.
            const LinkMark* link =
                LinkUnder(view_.Links(), view_.Text(), view_.SelStart(), view_.SelLength());
            if (link && link->target &&
                (link->kind == LinkKind::Menu || link->kind == LinkKind::Note) &&
                page_.onOpenInNewTab)
                page_.onOpenInNewTab(*link);
            break;
        }
        case ViewAction::MenuItem:
            MenuItem(key.item);
            break;
    }
}

}  // namespace quillet
