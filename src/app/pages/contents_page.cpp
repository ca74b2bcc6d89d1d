// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/contents_page.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/icons/painted_icons.h"
#include "app/pages/list_items.h"
#include "app/place.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "platform/qt/focus_frame.h"
#include "views/contents_tree.h"

namespace quillet {

namespace {
// Each item keeps the node reference it opens, typed: its file and node apart.
constexpr int kFileRole = Qt::UserRole + 1;
constexpr int kOpensRole = Qt::UserRole + 2;  // false for the root and the folders
}  // namespace

ContentsPage::ContentsPage(QWidget* parent, PageHost& host) : QWidget(parent), host_(host) {
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName("TreeView");
    TreeView->setAccessibleName(tr("Contents"));
    ShowFocusFrame(TreeView);
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView_DblClick(); });
    TreeView->installEventFilter(this);
}

void ContentsPage::Place(const MainLayout& l) { quillet::Place(TreeView, l.treeView); }

namespace {

// The reference an entry opens: a node of the file, or a part of the document in hand
// (an entry without a file).
NodeRef KeyOf(const QTreeWidgetItem& item) {
    const std::string file = FromBytes(item.data(0, kFileRole));
    const std::string node = FromBytes(item.data(0, kBytesRole));
    return file.empty() ? NodeRef::Bare(node) : NodeRef::InFile(file, node);
}

}  // namespace

void ContentsPage::GenTree() {
    host_.RunCommand([this] { FillTree(); });
}

void ContentsPage::Clear() {
    TreeView->clear();
    TreeView->setUpdatesEnabled(true);
}

void ContentsPage::FillTree() {
    FinishLoad(host_.engine());  // the whole node table of a document read on demand
    DocumentState& d = *host_.engine().doc;
    if (d.CurFile.empty()) return;
    host_.SetBusy(true);
    if (imlTree.isEmpty()) {
        imlTree["file"] = PaintedIcon(IconShape::File);
        imlTree["folder"] = PaintedIcon(IconShape::Folder);
        imlTree["node"] = PaintedIcon(IconShape::Node);
    }
    TreeView->setUpdatesEnabled(false);
    TreeView->clear();
    std::vector<TreeEntry> entries = BuildTree(d);
    std::vector<QTreeWidgetItem*> items(entries.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TreeEntry& e = entries[i];
        QTreeWidgetItem* item = e.parent < 0
                                    ? new QTreeWidgetItem(TreeView)
                                    : new QTreeWidgetItem(items[static_cast<size_t>(e.parent)]);
        item->setText(0, host_.Shown(e.text));
        // A Main entry carries its folder's key.
        item->setData(0, kFileRole, Bytes(e.key.file));
        item->setData(0, kBytesRole, Bytes(e.key.node));
        item->setData(0, kOpensRole, e.image == "node");
        item->setIcon(0, imlTree[QString::fromStdString(e.image)]);
        items[i] = item;
    }
    if (!items.empty()) items[0]->setExpanded(true);
    TreeView->setUpdatesEnabled(true);
    host_.SetBusy(false);
    d.TreeBuilt = true;
}

void ContentsPage::TreeView_DblClick() {
    if (TreeView->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = TreeView->currentItem();
    // The root and the folders open nothing; a Main entry opens its folder's node.
    if (!item || !item->isSelected() || !item->data(0, kOpensRole).toBool()) return;
    NodeRef ref = KeyOf(*item);
    host_.RunCommand([&] {
        GoToNode(host_.engine(), ref, true);
        host_.ShowDoc();
    });
}

void ContentsPage::OpenCurrent() {
    QTreeWidgetItem* item = TreeView->currentItem();
    if (!item) return;
    NodeRef ref = KeyOf(*item);
    host_.RunCommand([&] {
        GoToNode(host_.engine(), ref, true);
        host_.ShowDoc();
    });
}

void ContentsPage::FollowShownNode() {
    const DocumentState& d = *host_.engine().doc;
    if (d.ShownNode.node.empty() || TreeView->topLevelItemCount() == 0) return;
    const QVariant node = Bytes(d.ShownNode.node);
    QTreeWidgetItem* found = nullptr;
    // The node's own entry (a chapter's folder rather than its "Main"), the first of them.
    for (QTreeWidgetItemIterator it(TreeView); *it && !found; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->data(0, kBytesRole) != node) continue;
        QTreeWidgetItem* parent = item->parent();
        bool mainOfFolder = parent && parent->data(0, kBytesRole) == node;
        if (!mainOfFolder) found = item;
    }
    if (!found) return;
    for (QTreeWidgetItem* p = found->parent(); p; p = p->parent()) p->setExpanded(true);
    TreeView->setCurrentItem(found);
    TreeView->scrollToItem(found);
}

bool ContentsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            OpenCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
