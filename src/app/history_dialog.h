// SPDX-License-Identifier: GPL-3.0-or-later
// Go > History: the nodes a document visited, newest first; Enter (or a double click)
// goes to the one selected, as Back and Forward would reach it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace quillet {

class HistoryDialog : public QDialog {
    Q_OBJECT
  public:
    // `entries` oldest first, as "(manual)node"; `current` the entry shown, from 1.
    HistoryDialog(QWidget* parent, const std::vector<std::string>& entries, int current);
    QListWidget* List() const { return list_; }

  signals:
    // The history entry chosen, from 1.
    void entryChosen(int entry);

  private:
    QListWidget* list_ = nullptr;
    int count_ = 0;
};

}  // namespace quillet
