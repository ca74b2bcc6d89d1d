// SPDX-License-Identifier: GPL-3.0-or-later
// The document view's own keys, as a reader of GNU info knows them: single letters for
// the commands, Space and Backspace reading on across nodes, Tab between links and Enter
// to follow one.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "app/commands.h"

namespace quillet {

class DocumentPage;
class MainWindow;
class RichTextView;
struct ViewKey;

class ReaderKeys : public QObject {
    Q_OBJECT
  public:
    ReaderKeys(MainWindow& window, DocumentPage& page);

    // The command a single key stands for in the view, if any.
    static std::optional<Command> CommandFor(const QString& text);
    // Space / Backspace: a page on or back, and at the node's end / top the next /
    // previous node in reading order.
    void PageForward();
    void PageBack();
    // Tab / Shift+Tab: the next / previous link of the node selected and scrolled to.
    void NextLink(bool forward);
    // Enter: the link under the caret or selection followed as a click follows it.
    void FollowLink();
    // 1 to 9: the node's menu item of that number followed as Enter follows it; 0 (n = 0)
    // the last one. A status message says when the menu has none such.
    void MenuItem(int n);
    // Ctrl+N / Ctrl+P: the caret a line down / up, the page following it.
    void LineDown(bool down);
    // Home / End, b / e: the caret at the start / end of the node.
    void NodeEdge(bool end);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What a key of the view's table does.
    void Do(const ViewKey& key);
    void CaretIntoView();
    void AlignTopLine();
    MainWindow& w_;
    DocumentPage& page_;
    RichTextView& view_;
};

}  // namespace quillet
