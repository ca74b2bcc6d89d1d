// SPDX-License-Identifier: GPL-3.0-or-later
// The Find page: every word of the document holding a search text, and the nodes that
// hold the selected words with how often.
#pragma once

#include <QWidget>

#include "app/layout.h"
#include "app/pages/page_host.h"
#include "views/word_search.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace quillet {

class FindPage : public QWidget {
    Q_OBJECT
  public:
    FindPage(QWidget* parent, PageHost& host);
    void Place(const MainLayout& layout);

    // The search box is polled while the page shows; the timer stops elsewhere.
    void SetShowing(bool showing);
    bool TimerRunning() const;
    bool ListBusy() const { return ListBusy_; }

    void tmrFind_Timer();
    void FindMatches();
    void UpdateFound();
    void lstFoundWords_Click();
    void cmdSelectAll_Click();
    void cmdDeselect_Click();
    void lstFoundNodes_DblClick();
    // Empties the page for a new document.
    void ClearFind(bool showing);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Select All and Deselect all: the node list is rebuilt once, from the final selection.
    void SelectEveryWord(bool selected);
    void FillMatches();

    PageHost& host_;
    QLabel* label1 = nullptr;
    QLineEdit* txtFind = nullptr;
    QLabel* label3 = nullptr;
    QListWidget* lstFoundWords = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdDeselect = nullptr;
    QLabel* label4 = nullptr;
    QListWidget* lstFoundNodes = nullptr;
    QTimer* tmrFind = nullptr;

    quillet::WordIndex WordIndex;
    FindDebounce findText;  // TickFindText and LastFindText
    bool ListBusy_ = false;
};

}  // namespace quillet
