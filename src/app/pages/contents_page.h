// SPDX-License-Identifier: GPL-3.0-or-later
// The Contents page: the document's node hierarchy as a tree.
#pragma once

#include <QIcon>
#include <QMap>
#include <QWidget>

#include "app/layout.h"
#include "app/pages/page_host.h"

class QTreeWidget;

namespace quillet {

class ContentsPage : public QWidget {
    Q_OBJECT
  public:
    ContentsPage(QWidget* parent, PageHost& host);
    void Place(const MainLayout& layout);
    // Rebuilds the tree from the node table (nothing before a document is loaded).
    void GenTree();
    // Empties the tree (the document was let go).
    void Clear();
    // Opens the selected entry's node (Enter does the same).
    void TreeView_DblClick();
    // Enter or Space: the current entry's node, whatever the entry (a chapter's folder
    // opens the chapter, the root the Top node).
    void OpenCurrent();
    // Selects, reveals and scrolls to the entry of the node shown.
    void FollowShownNode();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillTree();
    PageHost& host_;
    QTreeWidget* TreeView = nullptr;
    QMap<QString, QIcon> imlTree;
};

}  // namespace quillet
