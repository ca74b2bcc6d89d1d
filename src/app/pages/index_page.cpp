// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/index_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "app/pages/list_items.h"
#include "app/place.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "platform/qt/text_codec.h"
#include "views/node_index.h"

namespace quillet {

IndexPage::IndexPage(QWidget* parent, PageHost& host) : QWidget(parent), host_(host) {
    label1 = new QLabel(tr("Search text:"), this);
    txtSearchIndex = new QLineEdit(this);
    txtSearchIndex->setObjectName("txtSearchIndex");
    txtSearchIndex->installEventFilter(this);
    connect(txtSearchIndex, &QLineEdit::textChanged, this, [this] { txtSearchIndex_Change(); });
    label2 = new QLabel(tr("Found nodes:"), this);
    lstIndex = new QListWidget(this);
    lstIndex->setObjectName("lstIndex");
    connect(lstIndex, &QListWidget::itemDoubleClicked, this, [this] { lstIndex_DblClick(); });
    lstIndex->installEventFilter(this);
}

void IndexPage::Place(const MainLayout& l) {
    PlaceLabel(label1, l.indexLabel1);
    quillet::Place(txtSearchIndex, l.txtSearchIndex);
    PlaceLabel(label2, l.indexLabel2);
    quillet::Place(lstIndex, l.lstIndex);
}

void IndexPage::GenIndex() {
    host_.RunCommand([this] { FillIndex(); });
}

void IndexPage::Clear() {
    names_.clear();
    lstIndex->clear();
}

void IndexPage::FillIndex() {
    FinishLoad(host_.engine());  // the whole node table of a document read on demand
    DocumentState& d = *host_.engine().doc;
    if (d.CurFile.empty()) return;
    host_.SetBusy(true);
    names_ = IndexEntries(d);
    std::vector<QString> shown;
    shown.reserve(names_.size());
    for (const std::string& n : names_) shown.push_back(host_.Shown(n));
    FillList(lstIndex, names_, shown);
    d.IndexBuilt = true;
    host_.SetBusy(false);
}

void IndexPage::txtSearchIndex_Change() {
    if (lstIndex->count() == 0) return;
    int row =
        IncrementalMatch(names_, EncodeText(txtSearchIndex->text(), host_.engine().doc->Coding));
    lstIndex->setCurrentRow(row);
    lstIndex->scrollToItem(lstIndex->item(row));
}

void IndexPage::txtSearchIndex_KeyUp(int keyCode) {
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
    lstIndex_DblClick();
}

void IndexPage::lstIndex_DblClick() {
    QList<QListWidgetItem*> sel = lstIndex->selectedItems();
    std::string name = sel.isEmpty() ? std::string() : FromBytes(sel.first()->data(kBytesRole));
    host_.RunCommand([&] {
        GoToNode(host_.engine(), NodeRef::Bare(name), true);
        host_.ShowDoc();
    });
}

bool IndexPage::eventFilter(QObject* watched, QEvent* event) {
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
