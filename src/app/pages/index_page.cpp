// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/index_page.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

#include "app/pages/list_items.h"
#include "app/place.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/text_codec.h"
#include "views/node_index.h"

namespace quillet {

// Lists either the document's node names or its index entries, with a search box that works
// differently for each. GenIndex fills the list: names come from the node table and are kept in
// names_, entries come from the readEntries callback and are kept sorted in shownEntries_. Typing
// moves the selection to a matching name, or hides the entries that do not match. Enter or a
// double click opens the current choice through the host. The flag entries_ picks the branch
// throughout, so it, the stored vectors and the rows of lstIndex must change together.
IndexPage::IndexPage(QWidget* parent, PageHost& host) : QWidget(parent), host_(host) {
    label1 = new QLabel(tr("Search text:"), this);
    txtSearchIndex = new QLineEdit(this);
    txtSearchIndex->setObjectName("txtSearchIndex");
    txtSearchIndex->setAccessibleName(tr("Search text"));
    txtSearchIndex->installEventFilter(this);
    connect(txtSearchIndex, &QLineEdit::textChanged, this, [this] { txtSearchIndex_Change(); });
    label2 = new QLabel(tr("Found nodes:"), this);
    lstIndex = new QListWidget(this);
    lstIndex->setObjectName("lstIndex");
    lstIndex->setAccessibleName(tr("Found nodes"));
    ShowFocusFrame(lstIndex);
    connect(lstIndex, &QListWidget::itemDoubleClicked, this, [this] { lstIndex_DblClick(); });
    lstIndex->installEventFilter(this);
    optNodes = new QRadioButton(tr("Node &names"), this);
    optNodes->setObjectName("optNodes");
    optNodes->setChecked(true);
    optEntries = new QRadioButton(tr("Index en&tries"), this);
    optEntries->setObjectName("optEntries");
    for (QRadioButton* b : {optNodes, optEntries}) {
        // clicked comes from the user's action, not from setChecked(), so a ShowEntries call made
        // by other code does not reach onEntriesChosen.
        connect(b, &QRadioButton::clicked, this, [this, b] {
            bool entries = b == optEntries;
            if (entries == entries_) return;
            ShowEntries(entries);
            if (onEntriesChosen) onEntriesChosen(entries);
            txtSearchIndex->setFocus();
        });
    }
}

void IndexPage::ShowEntries(bool entries) {
    // The buttons exclude each other, and Qt ignores unchecking the checked one of such a pair.
    // The call that passes true does the switch, whichever of the two it is. Both run before the
    // early return, so the buttons agree with the state even when nothing changes.
    optEntries->setChecked(entries);
    optNodes->setChecked(!entries);
    if (entries == entries_) return;
    entries_ = entries;
    label2->setText(entries ? tr("Found entries:") : tr("Found nodes:"));
    label2->adjustSize();
    // The list is made again for the document shown, when the page shows it.
    Clear();
    host_.engine().doc->IndexBuilt = false;
    if (isVisible()) GenIndex();
}

void IndexPage::Place(const MainLayout& l) {
    PlaceLabel(label1, l.indexLabel1);
    quillet::Place(txtSearchIndex, l.txtSearchIndex);
    PlaceLabel(label2, l.indexLabel2);
    quillet::Place(lstIndex, l.lstIndex);
    // The switch sits on the line of the list's label, to its right.
    const Box& b = l.indexLabel2;
    PlaceInTwips(optNodes, b.left + 1500, b.top - 30, 1800, 270);
    PlaceInTwips(optEntries, b.left + 3400, b.top - 30, 1900, 270);
    for (QRadioButton* r : {optNodes, optEntries})
        r->resize(std::max(r->width(), r->sizeHint().width()), r->height());
    // In a narrow window the pair closes up, each as wide as its caption, so that the
    // second one stays on the page.
    if (optEntries->geometry().right() >= ToPixelsX(l.frame.width)) {
        // The +1 is there because QRect::right() is the last pixel inside: a button at x 100, 90
        // wide, has right() 189, so the next free pixel is 190, and the second button starts 100
        // twips after that.
        optNodes->resize(optNodes->sizeHint().width(), optNodes->height());
        optEntries->setGeometry(optNodes->geometry().right() + 1 + ToPixelsX(100), optEntries->y(),
                                optEntries->sizeHint().width(), optEntries->height());
    }
}

void IndexPage::GenIndex() {
    host_.RunCommand([this] { FillIndex(); });
}

// The rows refer to these vectors by position, so the three are emptied together.
void IndexPage::Clear() {
    names_.clear();
    shownEntries_.clear();
    lstIndex->clear();
}

void IndexPage::FillIndex() {
    FinishLoad(host_.engine());  // the whole node table of a document read on demand
    DocumentState& d = *host_.engine().doc;
    // Without a file IndexBuilt stays false, so the list still counts as not made.
    if (d.CurFile.empty()) return;
    if (entries_) {
        FillEntries();
        d.IndexBuilt = true;
        return;
    }
    host_.SetBusy(true);
    // Row n of the list is names_[n]; txtSearchIndex_Change relies on this when it uses a position
    // in names_ as a row.
    names_ = IndexEntries(d);
    std::vector<QString> shown;
    shown.reserve(names_.size());
    for (const std::string& n : names_) shown.push_back(host_.Shown(n));
    FillList(lstIndex, names_, shown);
    d.IndexBuilt = true;
    host_.SetBusy(false);
}

void IndexPage::FillEntries() {
    shownEntries_.clear();
    // Without the callback the list is simply empty.
    if (readEntries) shownEntries_ = readEntries();
    // All index nodes as one list, in the list's order; an entry's node tells apart the
    // entries of the same text.
    std::stable_sort(
        shownEntries_.begin(), shownEntries_.end(),
        [](const IndexItem& a, const IndexItem& b) { return IndexLess(a.text, b.text); });
    lstIndex->clear();
    for (size_t i = 0; i < shownEntries_.size(); ++i) {
        const IndexItem& en = shownEntries_[i];
        // A target that does not parse as a reference is taken whole as a node name.
        NodeRef ref = ParseNodeRef(en.target).value_or(NodeRef::Bare(en.target));
        // An entry "printf" in the node "Output" is shown as "printf  (Output)".
        auto* item =
            new QListWidgetItem(host_.Shown(en.text) + "  (" + host_.Shown(ref.node) + ")");
        // In this mode the role holds a position in shownEntries_, not the name's bytes as in the
        // other mode. The vector must therefore keep its order while the rows exist, which is why
        // it is sorted first.
        item->setData(kBytesRole, static_cast<qulonglong>(i));
        lstIndex->addItem(item);
    }
    // The box may already hold text, which has to apply to the new rows too.
    FilterEntries();
}

void IndexPage::FilterEntries() {
    // Every entry holding the text typed, anywhere and without regard to case.
    const QString typed = txtSearchIndex->text();
    int first = -1;
    for (int row = 0; row < lstIndex->count(); ++row) {
        QListWidgetItem* item = lstIndex->item(row);
        const IndexItem& en = shownEntries_[item->data(kBytesRole).toULongLong()];
        // Only the entry's text is searched, not the node in brackets: "OUT" keeps "Layout" but
        // hides "printf  (Output)".
        bool keep = typed.isEmpty() || host_.Shown(en.text).contains(typed, Qt::CaseInsensitive);
        // Rows are hidden, not removed, so deleting a typed character brings them back without
        // reading the entries again.
        item->setHidden(!keep);
        if (keep && first < 0) first = row;
    }
    if (first >= 0) {
        lstIndex->setCurrentRow(first);
        lstIndex->scrollToItem(lstIndex->item(first));
    } else {
        // With no match there is no current row, so Enter opens nothing instead of an entry that
        // is out of sight.
        lstIndex->setCurrentRow(-1);
    }
}

void IndexPage::txtSearchIndex_Change() {
    if (entries_) {
        FilterEntries();
        return;
    }
    if (lstIndex->count() == 0) return;
    // names_ holds the document's bytes, so the typed text is encoded the same way before the two
    // are compared.
    int row =
        IncrementalMatch(names_, EncodeText(txtSearchIndex->text(), host_.engine().doc->Coding));
    lstIndex->setCurrentRow(row);
    lstIndex->scrollToItem(lstIndex->item(row));
}

// Enter in the search box acts as a double click on the list's current choice.
void IndexPage::txtSearchIndex_KeyUp(int keyCode) {
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
    lstIndex_DblClick();
}

void IndexPage::lstIndex_DblClick() {
    if (entries_) {
        // The entry's node at its line, as `i` shows it.
        QListWidgetItem* item = lstIndex->currentItem();
        // The current row can be missing after a filter without a match; a hidden one is not
        // opened either.
        if (!item || item->isHidden()) return;
        // A copy, so the command does not depend on shownEntries_, which Clear and a refill
        // replace.
        IndexItem en = shownEntries_[item->data(kBytesRole).toULongLong()];
        host_.RunCommand([&] {
            GoToIndexEntry(host_.engine(), en);
            host_.ShowDoc();
        });
        return;
    }
    QList<QListWidgetItem*> sel = lstIndex->selectedItems();
    std::string name = sel.isEmpty() ? std::string() : FromBytes(sel.first()->data(kBytesRole));
    host_.RunCommand([&] {
        GoToNode(host_.engine(), NodeRef::Bare(name), true);
        host_.ShowDoc();
    });
}

bool IndexPage::eventFilter(QObject* watched, QEvent* event) {
    if (entries_ && watched == txtSearchIndex && event->type() == QEvent::KeyPress) {
        // Up and Down move in the filtered entries while the text is typed.
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The forwarded event passes through this filter again, now with lstIndex watched; the
            // branch above asks for txtSearchIndex, so it is not sent round in a loop. Returning
            // true keeps the search box from acting on the key as well.
            QCoreApplication::sendEvent(lstIndex, event);
            return true;
        }
    }
    // Opening waits for the key's release, while the moves above act on the press and so repeat
    // when a key is held down.
    if (event->type() == QEvent::KeyRelease) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == txtSearchIndex) {
            txtSearchIndex_KeyUp(key);
        } else if (watched == lstIndex && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            lstIndex_DblClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
