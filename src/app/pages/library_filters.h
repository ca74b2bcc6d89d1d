// SPDX-License-Identifier: GPL-3.0-or-later
// The Library page's filters chosen from lists beside the search box: where to look (a
// manual, the man pages, a section of them) and what kind of result. They show the filter
// words of the query typed, and a choice rewrites those words in the query.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "library/library_contents.h"

class QActionGroup;
class QCompleter;
class QLabel;
class QLineEdit;
class QMenu;
class QStringListModel;
class QToolButton;

namespace quillet {

class LibraryFilters : public QWidget {
    Q_OBJECT
  public:
    explicit LibraryFilters(QWidget* parent);

    // The manuals and sections to choose from, the query's choice kept.
    void SetContents(const LibraryContents& contents);
    // Shows the filters that `query` asks for; later choices rewrite it.
    void ShowQuery(const QString& query);

    // The manual list: a box whose completion lists the choices holding what is typed
    // (every choice for Down), and the kind list: a button with a menu of the kinds.
    QLineEdit* Manuals() const { return txtLibraryManual; }
    QToolButton* Kinds() const { return cmdLibraryKind; }
    // The manual list's choices, as shown.
    const QStringList& ManualChoices() const { return manualNames_; }

  signals:
    // A filter was chosen: the query with its filter words rewritten.
    void chosen(const QString& query);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The manual list's choice: a choice's name, or a name typed in its box.
    void ChooseManual(const QString& text);
    void Choose(unsigned drop, const QString& word);

    QLabel* lblLibraryManual = nullptr;
    QLineEdit* txtLibraryManual = nullptr;
    QCompleter* manualCompleter_ = nullptr;
    QStringListModel* manualModel_ = nullptr;
    QLabel* lblLibraryKind = nullptr;
    QToolButton* cmdLibraryKind = nullptr;
    QMenu* mnuLibraryKind = nullptr;
    QActionGroup* kindGroup_ = nullptr;
    QStringList manualNames_;     // the manual list's choices, as shown
    QStringList manualWords_;     // the filter word of each ("" for "All manuals")
    QString query_;               // the query shown
    bool manPagesShown_ = false;  // the manual list shows "Man pages" for the kinds asked
    LibraryContents contents_;    // what the lists offer
};

}  // namespace quillet
