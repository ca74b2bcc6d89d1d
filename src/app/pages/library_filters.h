// SPDX-License-Identifier: GPL-3.0-or-later
// The Library page's filters chosen from lists beside the search box: where to look (a
// manual, the man pages, a section of them) and what kind of result. They show the filter
// words of the query typed, and a choice rewrites those words in the query.
#pragma once

#include <QString>
#include <QWidget>

#include "library/library_contents.h"

class QComboBox;
class QLabel;

namespace quillet {

class LibraryFilters : public QWidget {
    Q_OBJECT
  public:
    explicit LibraryFilters(QWidget* parent);

    // The manuals and sections to choose from, the query's choice kept.
    void SetContents(const LibraryContents& contents);
    // Shows the filters that `query` asks for; later choices rewrite it.
    void ShowQuery(const QString& query);

    QComboBox* Manuals() const { return cboLibraryManual; }
    QComboBox* Kinds() const { return cboLibraryKind; }

  signals:
    // A filter was chosen: the query with its filter words rewritten.
    void chosen(const QString& query);

  private:
    // The manual list's choice: an item's filter word, or a name typed in its box.
    void ChooseManual(const QString& text);
    void ChooseKind(int index);
    void Choose(unsigned drop, const QString& word);
    // The item whose filter word is `word` (-1 when none).
    static int ItemOf(QComboBox* box, const QString& word);

    QLabel* lblLibraryManual = nullptr;
    QComboBox* cboLibraryManual = nullptr;
    QLabel* lblLibraryKind = nullptr;
    QComboBox* cboLibraryKind = nullptr;
    QString query_;               // the query shown
    bool manPagesShown_ = false;  // the manual list shows "Man pages" for the kinds asked
    LibraryContents contents_;    // what the lists offer
};

}  // namespace quillet
