// The Contents, Index and Find pages of the main window.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <unordered_map>

#include "app/main_window.h"
#include "core/node_jump.h"
#include "platform/qt/text_codec.h"
#include "views/contents_tree.h"
#include "views/node_index.h"
#include "views/word_search.h"

namespace quillet {

namespace {

// Fills the Index, Contents and Find pages from the current document and opens the node the reader
// picks. Items show decoded text but carry the original bytes as item data, and a double click
// passes those bytes to GoToNode and then calls ShowDoc. On the Find page the timer handler feeds
// the typed text to `findText`; when that reports a search is due, FindMatches fills WordIndex and
// the word list, and UpdateFound derives the node list from the selected words. `ListBusy` holds
// back the click handler while the word selection is changed by code.
constexpr int kBytesRole = Qt::UserRole;       // the entry's bytes (name or key)
constexpr int kImageRole = Qt::UserRole + 1;   // the tree entry's image key

// Built from pointer and size, so bytes of zero inside a name survive the trip through the item
// data and back in FromBytes.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromBytes(const QVariant& v) {
    QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Fills a list with entries already in the list's order.
void FillList(QListWidget* list, const std::vector<std::string>& bytes, const std::vector<QString>& shown) {
    // Painting is held off until the list is complete, so a long list is not redrawn for each
    // item.
    list->setUpdatesEnabled(false);
    list->clear();
    // `shown` runs parallel to `bytes` and is indexed unchecked, so it needs at least as many
    // elements.
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto* item = new QListWidgetItem(shown[i]);
        item->setData(kBytesRole, Bytes(bytes[i]));
        list->addItem(item);
    }
    list->setUpdatesEnabled(true);
}

}  // namespace

// ---- Index ----

void MainWindow::GenIndex() {
    DocumentState& d = *engine_->doc;
    if (d.CurFile.empty()) return;
    SetBusy(true);
    // Kept as a member because its positions equal the list's rows; txtSearchIndex_Change relies
    // on that.
    indexEntries_ = IndexEntries(d);
    std::vector<QString> shown;
    shown.reserve(indexEntries_.size());
    for (const std::string& n : indexEntries_) shown.push_back(Shown(n));
    FillList(lstIndex, indexEntries_, shown);
    d.IndexBuilt = true;
    SetBusy(false);
}

void MainWindow::txtSearchIndex_Change() {
    if (lstIndex->count() == 0) return;
    // The match is made on bytes, so the typed text is encoded first. The result is a position in
    // indexEntries_ and serves directly as the row.
    int row = IncrementalMatch(indexEntries_, EncodeText(txtSearchIndex->text(), Coding()));
    lstIndex->setCurrentRow(row);
    lstIndex->scrollToItem(lstIndex->item(row));
}

void MainWindow::txtSearchIndex_KeyUp(int keyCode, int) {
    if (keyCode != 13) return;
    lstIndex_DblClick();
}

void MainWindow::lstIndex_DblClick() {
    QList<QListWidgetItem*> sel = lstIndex->selectedItems();
    std::string name = sel.isEmpty() ? std::string() : FromBytes(sel.first()->data(kBytesRole));
    GoToNode(*engine_, name, -1);
    ShowDoc();
}

// ---- Contents ----

void MainWindow::GenTree() {
    DocumentState& d = *engine_->doc;
    if (d.CurFile.empty()) return;
    SetBusy(true);
    // The icons are made on the first build and reused by later ones.
    if (imlTree.isEmpty()) {
        imlTree["file"] = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        imlTree["folder"] = style()->standardIcon(QStyle::SP_DirIcon);
        imlTree["node"] = style()->standardIcon(QStyle::SP_FileIcon);
    }
    TreeView->setUpdatesEnabled(false);
    TreeView->clear();
    std::vector<TreeEntry> entries = BuildTree(d);
    // Holds the item made for each entry, at the same position, so a parent index can be turned
    // into its item. A parent therefore has to come before its children: entry 3 with parent 1
    // hangs under items[1], which is already set.
    std::vector<QTreeWidgetItem*> items(entries.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TreeEntry& e = entries[i];
        QTreeWidgetItem* item = e.parent < 0 ? new QTreeWidgetItem(TreeView)
                                             : new QTreeWidgetItem(items[static_cast<size_t>(e.parent)]);
        item->setText(0, Shown(e.text));
        item->setData(0, kBytesRole, Bytes(e.key));
        // TreeView_DblClick reads this back to tell nodes from files and folders.
        item->setData(0, kImageRole, QString::fromStdString(e.image));
        item->setIcon(0, imlTree[QString::fromStdString(e.image)]);
        items[i] = item;
    }
    if (!items.empty()) items[0]->setExpanded(true);
    TreeView->setUpdatesEnabled(true);
    SetBusy(false);
    d.TreeBuilt = true;
}

void MainWindow::TreeView_DblClick() {
    if (TreeView->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = TreeView->currentItem();
    if (!item || !item->isSelected() || item->data(0, kImageRole).toString() != "node") return;
    // One trailing mark is dropped before the jump: a key "sed^" goes to "sed", and "sed" stays as
    // it is.
    std::string key = FromBytes(item->data(0, kBytesRole));
    if (!key.empty() && key.back() == '^') key.pop_back();  // Main opens its folder's node
    GoToNode(*engine_, key, -1);
    ShowDoc();
}

// ---- Find ----

void MainWindow::tmrFind_Timer() {
    if (findText.Tick(EncodeText(txtFind->text(), Coding()))) FindMatches();
}

void MainWindow::FindMatches() {
    SetBusy(true);
    // The qualifier is needed: inside the class the bare name finds this member function and hides
    // the free one.
    quillet::FindMatches(*engine_->doc, engine_->files, findText.LastFindText, WordIndex);
    lstFoundWords->clear();
    lstFoundNodes->clear();
    // While this is set lstFoundWords_Click returns at once, so filling and selecting do not
    // rebuild the node list; UpdateFound does it once at the end.
    ListBusy = true;
    std::vector<std::string> words = FoundWordList(WordIndex);
    std::vector<QString> shown;
    shown.reserve(words.size());
    for (const std::string& w : words) shown.push_back(Shown(w));
    FillList(lstFoundWords, words, shown);
    if (lstFoundWords->count() > 0) lstFoundWords->selectAll();
    ListBusy = false;
    UpdateFound();
}

void MainWindow::UpdateFound() {
    SetBusy(true);
    lstFoundNodes->clear();
    // Selected words are collected as bytes, the form FoundNodeList takes, not as the text on
    // display.
    std::vector<std::string> selected;
    for (int i = 0; i < lstFoundWords->count(); ++i) {
        if (lstFoundWords->item(i)->isSelected()) selected.push_back(FromBytes(lstFoundWords->item(i)->data(kBytesRole)));
    }
    // Two parallel lists: the name is the jump target, the entry is the text shown for it.
    std::vector<std::string> names;
    std::vector<QString> shown;
    for (const FoundNode& n : FoundNodeList(WordIndex, selected)) {
        names.push_back(n.name);
        shown.push_back(Shown(n.entry));
    }
    FillList(lstFoundNodes, names, shown);
    SetBusy(false);
}

void MainWindow::lstFoundWords_Click() {
    if (ListBusy) return;
    lstFoundNodes->clear();
    UpdateFound();
}

void MainWindow::cmdSelectAll_Click() {
    ListBusy = true;
    if (lstFoundWords->count() == 0) return;
    {
        QSignalBlocker quiet(lstFoundWords);
        lstFoundWords->selectAll();
    }
    // Reset before the call, which would otherwise return without doing anything.
    ListBusy = false;
    lstFoundWords_Click();  // the node list is rebuilt once, from the final selection
}

void MainWindow::cmdDeselect_Click() {
    ListBusy = true;
    if (lstFoundWords->count() == 0) return;
    {
        // Blocked signals keep the selection change from reaching the list's listeners; the
        // explicit call below then updates the nodes for an empty selection.
        QSignalBlocker quiet(lstFoundWords);
        lstFoundWords->clearSelection();
    }
    ListBusy = false;
    lstFoundWords_Click();
}

void MainWindow::lstFoundNodes_DblClick() {
    QList<QListWidgetItem*> sel = lstFoundNodes->selectedItems();
    if (sel.isEmpty()) return;
    // The entry keeps its node's name beside its text, so a name holding " [" stays whole.
    GoToNode(*engine_, FromBytes(sel.first()->data(kBytesRole)), -1);
    ShowDoc();
}

void MainWindow::ClearFind() {
    txtFind->clear();
    findText.Clear();
    lstFoundWords->clear();
    lstFoundNodes->clear();
    if (SelectedTab() == 5) {
        // A timer already running is left alone, so its interval does not begin again.
        if (!tmrFind.isActive()) tmrFind.start();
    } else {
        tmrFind.stop();
    }
}

}  // namespace quillet
