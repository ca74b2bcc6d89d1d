// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/history_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/focus_frame.h"

namespace quillet {

// Fills a list from the end of the entries backwards and turns the row picked back into an entry
// number. Rows count from 0 at the newest and entries from 1 at the oldest, so both directions use
// count_ minus the other: with 5 entries, entry 5 is row 0 and entry 1 is row 4.
HistoryDialog::HistoryDialog(QWidget* parent, const std::vector<std::string>& entries, int current)
    : QDialog(parent), count_(static_cast<int>(entries.size())) {
    setObjectName("frmHistory");
    setWindowTitle(tr("History"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Visited nodes, newest first:"), this);
    list_ = new QListWidget(this);
    list_->setObjectName("lstHistory");
    ShowFocusFrame(list_);
    label->setBuddy(list_);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        list_->addItem(QString::fromStdString(*it));
    // The node shown is marked, and selected, so that Up and Down start from it.
    int row = count_ - current;
    // An empty history gives row 0 with a count of 0, and a current of 0 gives a row one past the
    // end; neither marks a row.
    if (row >= 0 && row < count_) {
        QListWidgetItem* item = list_->item(row);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        list_->setCurrentRow(row);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Go"));
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    auto choose = [this] {
        int row = list_->currentRow();
        // With no row current, Go does nothing and the dialog stays open.
        if (row < 0) return;
        int entry = count_ - row;
        accept();
        emit entryChosen(entry);
    };
    connect(list_, &QListWidget::itemActivated, this, choose);
    connect(buttons, &QDialogButtonBox::accepted, this, choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 360);
    list_->setFocus();
}

}  // namespace quillet
