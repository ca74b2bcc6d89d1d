// SPDX-License-Identifier: GPL-3.0-or-later
// The Index page: every node name in alphabetical order, found by its first letters; or,
// switched, the manual's index entries from all its index nodes, filtered by what is typed.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/pages/page_host.h"
#include "nav/index_lookup.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace quillet {

class IndexPage : public QWidget {
    Q_OBJECT
  public:
    IndexPage(QWidget* parent, PageHost& host);
    void Place(const MainLayout& layout);
    // Refills the list from the node table (nothing before a document is loaded).
    void GenIndex();
    // Empties the list (the document was let go).
    void Clear();
    void txtSearchIndex_Change();
    void txtSearchIndex_KeyUp(int keyCode);
    void lstIndex_DblClick();

    // Which list the page shows: the node names or the index entries.
    void ShowEntries(bool entries);
    bool EntriesShown() const { return entries_; }
    // The reader chose the other list (by the page's switch).
    std::function<void(bool entries)> onEntriesChosen;
    // The document's index entries, read once per document.
    std::function<const std::vector<IndexItem>&()> readEntries;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillIndex();
    void FillEntries();
    void FilterEntries();
    bool entries_ = false;
    QRadioButton* optNodes = nullptr;
    QRadioButton* optEntries = nullptr;
    std::vector<IndexItem> shownEntries_;  // the entries' rows, in list order
    PageHost& host_;
    QLabel* label1 = nullptr;
    QLineEdit* txtSearchIndex = nullptr;
    QLabel* label2 = nullptr;
    QListWidget* lstIndex = nullptr;
    std::vector<std::string> names_;  // lstIndex's names, as bytes, in list order
};

}  // namespace quillet
