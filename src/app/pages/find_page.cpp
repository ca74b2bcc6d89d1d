// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/find_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/pages/list_items.h"
#include "app/place.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/text_codec.h"

namespace quillet {

// Polls the search box and turns its text into two linked lists: the words found, then the nodes
// holding the selected ones. While the page shows, tmrFind hands the text to findText, and when
// Tick returns true FillMatches fills WordIndex, lists and selects the words, and has UpdateFound
// derive the nodes. A changed selection goes straight to UpdateFound, without a new search.
// ListBusy_ keeps selection changes made by the code from rebuilding the nodes midway. Searching
// and opening a node both run through the host's RunCommand.
FindPage::FindPage(QWidget* parent, PageHost& host) : QWidget(parent), host_(host) {
    label1 = new QLabel(tr("Search text:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName("txtFind");
    txtFind->setAccessibleName(tr("Search text"));
    label3 = new QLabel(tr("Found words:"), this);
    lstFoundWords = new QListWidget(this);
    lstFoundWords->setObjectName("lstFoundWords");
    lstFoundWords->setAccessibleName(tr("Found words"));
    ShowFocusFrame(lstFoundWords);
    // Each click toggles one word and leaves the others selected.
    lstFoundWords->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(lstFoundWords, &QListWidget::itemSelectionChanged, this,
            [this] { lstFoundWords_Click(); });
    cmdSelectAll = new QPushButton(tr("Select &All"), this);
    cmdSelectAll->setObjectName("cmdSelectAll");
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    cmdDeselect = new QPushButton(tr("&Deselect all"), this);
    cmdDeselect->setObjectName("cmdDeselect");
    connect(cmdDeselect, &QPushButton::clicked, this, [this] { cmdDeselect_Click(); });
    label4 = new QLabel(tr("Nodes:"), this);
    lstFoundNodes = new QListWidget(this);
    lstFoundNodes->setObjectName("lstFoundNodes");
    lstFoundNodes->setAccessibleName(tr("Nodes"));
    ShowFocusFrame(lstFoundNodes);
    connect(lstFoundNodes, &QListWidget::itemDoubleClicked, this,
            [this] { lstFoundNodes_DblClick(); });
    lstFoundNodes->installEventFilter(this);
    tmrFind = new QTimer(this);
    tmrFind->setObjectName("tmrFind");
    tmrFind->setInterval(500);
    connect(tmrFind, &QTimer::timeout, this, [this] { tmrFind_Timer(); });
}

void FindPage::Place(const MainLayout& l) {
    PlaceLabel(label1, l.findLabel1);
    quillet::Place(txtFind, l.txtFind);
    PlaceLabel(label3, l.findLabel3);
    quillet::Place(lstFoundWords, l.lstFoundWords);
    quillet::Place(cmdSelectAll, l.cmdSelectAll);
    quillet::Place(cmdDeselect, l.cmdDeselect);
    // A caption wider than the buttons' design width (they grow to their captions)
    // widens both to the left, the list giving up that room: they end at the page's
    // right edge, as designed.
    const int right = ToPixelsX(l.cmdSelectAll.left + l.cmdSelectAll.width);
    const int wide = std::max(cmdSelectAll->width(), cmdDeselect->width());
    // Say the right edge is at 500 and the design width is 80, so x is 420. If a caption makes one
    // button 100 wide, 400 is less than 420, and both buttons move to 400 with width 100. The list
    // then ends the 100-twip gap before 400. The max with 0 keeps the buttons on the page and the
    // list's width from going negative.
    if (right - wide < cmdSelectAll->x()) {
        const int left = std::max(0, right - wide);
        cmdSelectAll->setGeometry(left, cmdSelectAll->y(), wide, cmdSelectAll->height());
        cmdDeselect->setGeometry(left, cmdDeselect->y(), wide, cmdDeselect->height());
        lstFoundWords->resize(std::max(0, left - ToPixelsX(100) - lstFoundWords->x()),
                              lstFoundWords->height());
    }
    PlaceLabel(label4, l.findLabel4);
    quillet::Place(lstFoundNodes, l.lstFoundNodes);
}

// An active timer is left alone, because start() would begin its 500 ms again: calls coming every
// 300 ms would hold the tick off for as long as they went on.
void FindPage::SetShowing(bool showing) {
    if (!showing) {
        tmrFind->stop();
    } else if (!tmrFind->isActive()) {
        tmrFind->start();
    }
}

bool FindPage::TimerRunning() const { return tmrFind->isActive(); }

void FindPage::tmrFind_Timer() {
    // A tick can arrive while a command is processing events; a search must not start inside it.
    // The text stays in the box, so a later tick picks it up.
    if (host_.InCommand()) return;
    // The text is compared in the document's own encoding, as bytes, not as the Unicode shown in
    // the box.
    if (findText.Tick(EncodeText(txtFind->text(), host_.engine().doc->Coding))) FindMatches();
}

void FindPage::FindMatches() {
    host_.RunCommand([this] { FillMatches(); });
}

void FindPage::FillMatches() {
    host_.SetBusy(true);
    Engine& e = host_.engine();
    FinishLoad(e);  // every sub-file of a document read on demand
    quillet::FindMatches(*e.doc, findText.LastFindText, WordIndex);
    lstFoundWords->clear();
    lstFoundNodes->clear();
    // selectAll() below emits itemSelectionChanged, which lstFoundWords_Click ignores while this
    // is set. The node list is then built once, by the UpdateFound call at the end.
    ListBusy_ = true;
    std::vector<std::string> words = FoundWordList(WordIndex);
    std::vector<QString> shown;
    shown.reserve(words.size());
    for (const std::string& w : words) shown.push_back(host_.Shown(w));
    // The raw word travels with each row beside its display text, so that UpdateFound can read
    // back the exact bytes.
    FillList(lstFoundWords, words, shown);
    if (lstFoundWords->count() > 0) lstFoundWords->selectAll();
    ListBusy_ = false;
    UpdateFound();
}

// Works from WordIndex as the last search left it, so changing the selection costs no new search.
// With no word selected, FoundNodeList is given an empty list.
void FindPage::UpdateFound() {
    host_.SetBusy(true);
    lstFoundNodes->clear();
    std::vector<std::string> selected;
    for (int i = 0; i < lstFoundWords->count(); ++i) {
        QListWidgetItem* item = lstFoundWords->item(i);
        if (item->isSelected()) selected.push_back(FromBytes(item->data(kBytesRole)));
    }
    std::vector<std::string> names;
    std::vector<QString> shown;
    // The row shows the entry text but keeps the bare node name, which is what
    // lstFoundNodes_DblClick opens.
    for (const FoundNode& n : FoundNodeList(*host_.engine().doc, WordIndex, selected)) {
        names.push_back(n.name);
        shown.push_back(host_.Shown(n.entry));
    }
    FillList(lstFoundNodes, names, shown);
    host_.SetBusy(false);
}

void FindPage::lstFoundWords_Click() {
    if (ListBusy_) return;
    lstFoundNodes->clear();
    UpdateFound();
}

void FindPage::SelectEveryWord(bool selected) {
    ListBusy_ = true;
    if (lstFoundWords->count() == 0) return;
    {
        // Blocks the list's signals for this inner scope only; the handler is called by hand
        // afterwards.
        QSignalBlocker quiet(lstFoundWords);
        if (selected) {
            lstFoundWords->selectAll();
        } else {
            lstFoundWords->clearSelection();
        }
    }
    // Must be cleared before the call below, which returns at once while it is set.
    ListBusy_ = false;
    lstFoundWords_Click();
}

void FindPage::cmdSelectAll_Click() { SelectEveryWord(true); }
void FindPage::cmdDeselect_Click() { SelectEveryWord(false); }

void FindPage::lstFoundNodes_DblClick() {
    QList<QListWidgetItem*> sel = lstFoundNodes->selectedItems();
    // Enter also leads here, possibly with no row selected; then nothing is opened.
    if (sel.isEmpty()) return;
    // The entry keeps its node's name beside its text, so a name holding " [" stays whole.
    NodeRef ref = NodeRef::Bare(FromBytes(sel.first()->data(kBytesRole)));
    host_.RunCommand([&] {
        GoToNode(host_.engine(), ref, true);
        host_.ShowDoc();
    });
}

// Leaves the page as if nothing had been searched. No change signal of the box is connected, so
// emptying it starts no search by itself; findText is cleared along with it so that the old text
// is not carried over to the new document.
void FindPage::ClearFind(bool showing) {
    WordIndex.Clear();  // the old document's words, which no list shows any more
    txtFind->clear();
    findText.Clear();
    lstFoundWords->clear();
    lstFoundNodes->clear();
    SetShowing(showing);
}

bool FindPage::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the key and still passes the event on, so the list handles it as
    // usual.
    if (watched == lstFoundNodes && event->type() == QEvent::KeyRelease) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) lstFoundNodes_DblClick();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
