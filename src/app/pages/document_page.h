// SPDX-License-Identifier: GPL-3.0-or-later
// The Document page: the document view and the "Loading..." box laid over it.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "app/layout.h"
#include "app/pages/page_host.h"
#include "platform/document_view.h"

class QLineEdit;

namespace quillet {

class RichTextView;

class DocumentPage : public QWidget {
    Q_OBJECT
  public:
    DocumentPage(QWidget* parent, PageHost& host);

    RichTextView& View() { return *RichText; }
    void Place(const MainLayout& layout);
    // Lays the "Loading..." box over the view / removes it.
    void HideBox();
    void ShowBox();
    bool Covered() const;

    // A mouse button released over the view: a left click follows the link under the
    // caret; a right click asks for the Edit menu at that point of the screen, with the
    // address of the web or mail link under the pointer ("" when there is none).
    void RichText_MouseUp(Qt::MouseButton button, QPoint at);
    std::function<void(QPoint global, const std::string& address)> onEditMenu;
    // A middle click, or a Ctrl+click, on a menu entry or cross-reference: its target is
    // opened in a new document behind this one. A right click on one asks for its menu.
    std::function<void(const LinkMark& link)> onOpenInNewTab;
    std::function<void(QPoint global, const LinkMark& link)> onLinkMenu;

  private:
    PageHost& host_;
    RichTextView* RichText = nullptr;
    QLineEdit* txtBlind = nullptr;
};

}  // namespace quillet
