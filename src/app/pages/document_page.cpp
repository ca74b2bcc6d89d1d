// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/document_page.h"

#include <QApplication>
#include <QLineEdit>

#include "app/place.h"
#include "nav/link_following.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

// Holds the document view and a read-only box that can cover it, and sorts mouse releases over the
// view into actions. The view's onMouseUp leads to RichText_MouseUp, which follows a link itself
// through the host but hands new tabs and menus to the callbacks its owner sets. An unset callback
// turns its action off.
DocumentPage::DocumentPage(QWidget* parent, PageHost& host) : QWidget(parent), host_(host) {
    RichText = new RichTextView(this);
    RichText->setObjectName("RichText");
    RichText->onMouseUp = [this](Qt::MouseButton button, QPoint at) {
        RichText_MouseUp(button, at);
    };
    txtBlind = new QLineEdit(tr("Loading..."), this);
    txtBlind->setObjectName("txtBlind");
    txtBlind->setAccessibleName(tr("Loading"));
    txtBlind->setReadOnly(true);
    txtBlind->setAlignment(Qt::AlignCenter);
    txtBlind->hide();
}

void DocumentPage::Place(const MainLayout& l) {
    quillet::Place(RichText, l.richText);
    // A negative margin means none is given: the view keeps the one it has.
    if (l.rightMargin >= 0) RichText->SetRightMargin(l.rightMargin);
}

void DocumentPage::HideBox() {
    txtBlind->setGeometry(RichText->geometry());
    txtBlind->show();
    txtBlind->raise();
    // Paints at once instead of on return to the event loop, so the box is seen even if the caller
    // goes straight on with long work.
    txtBlind->repaint();
}

void DocumentPage::ShowBox() { txtBlind->hide(); }

// Also false while the page itself is hidden, as isVisible() takes the parents into account.
bool DocumentPage::Covered() const { return txtBlind->isVisible(); }

void DocumentPage::RichText_MouseUp(Qt::MouseButton button, QPoint at) {
    bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    if ((button == Qt::MiddleButton || (button == Qt::LeftButton && ctrl)) && onOpenInNewTab) {
        const LinkMark* link = RichText->LinkAtPoint(at);
        if (link && link->target &&
            (link->kind == LinkKind::Menu || link->kind == LinkKind::Note)) {
            onOpenInNewTab(*link);
            return;
        }
        // A middle click off a link ends here; a Ctrl+click goes on and counts as a plain left
        // click.
        if (button == Qt::MiddleButton) return;
    }
    // A link's own menu comes first; anywhere else the right click falls through to the Edit menu
    // below.
    if (button == Qt::RightButton && onLinkMenu) {
        const LinkMark* link = RichText->LinkAtPoint(at);
        if (link && link->target &&
            (link->kind == LinkKind::Menu || link->kind == LinkKind::Note)) {
            onLinkMenu(RichText->viewport()->mapToGlobal(at), *link);
            return;
        }
    }
    if (button == Qt::LeftButton) {
        host_.RunCommand([this] { FollowLinkAtCaret(host_.engine()); });
    } else if (button == Qt::RightButton && onEditMenu) {
        const LinkMark* link = RichText->LinkAtPoint(at);
        // Only an Address link passes its target on; other links give the Edit menu an empty
        // address.
        bool address = link && link->kind == LinkKind::Address && link->target;
        onEditMenu(RichText->viewport()->mapToGlobal(at), address ? *link->target : std::string());
    }
}

}  // namespace quillet
