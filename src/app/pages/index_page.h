// SPDX-License-Identifier: GPL-3.0-or-later
// The Index page: every node name in alphabetical order, found by its first letters.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/pages/page_host.h"

class QLabel;
class QLineEdit;
class QListWidget;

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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillIndex();
    PageHost& host_;
    QLabel* label1 = nullptr;
    QLineEdit* txtSearchIndex = nullptr;
    QLabel* label2 = nullptr;
    QListWidget* lstIndex = nullptr;
    std::vector<std::string> names_;  // lstIndex's names, as bytes, in list order
};

}  // namespace quillet
