// SPDX-License-Identifier: GPL-3.0-or-later
// The Library page: one search over every manual of the Info path, as the user types,
// with the best results first; a result opens its node at the line of the hit.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pages/page_host.h"
#include "library/library.h"
#include "library/search_worker.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;

namespace quillet {

class LibraryFilters;
class LibraryPreview;
class LibraryWatch;
class RichTextView;

class LibraryPage : public QWidget {
    Q_OBJECT
  public:
    // `dbFile` is the index's file, the user's cache when empty; `view` the document view
    // that results open in.
    LibraryPage(QWidget* parent, PageHost& host, RichTextView& view,
                std::string dbFile = std::string());
    ~LibraryPage() override;

    // Brings the index up to date in the background (nothing when an update runs).
    void StartIndexing();
    bool Indexing() const;
    // The page is now in front: the focus goes to the search box, the index is checked.
    void SetShowing(bool showing);
    void FocusSearch();

    // The search box changed: the search runs once typing pauses.
    void txtLibrary_Change();
    // The search for the box's text, now.
    void RunSearch();
    // Opens a result (a row of the list) at its line, through the node jump.
    void OpenResult(int row);
    // Opens it in another document's engine and view, left where it is (a tab behind):
    // `top` the byte to show at the top once shown (the line above the hit's), or -1.
    bool OpenResultIn(int row, Engine& e, RichTextView& view, int32_t& top);
    // The document view that results open in (the front document's).
    void SetView(RichTextView& view);
    // "Open in New Tab" on a result.
    std::function<void(int row)> onOpenInNewTab;
    const std::vector<SearchHit>& Results() const { return results_; }
    const QTimer& Debounce() const { return debounce_; }

    // How long typing may pause before the search runs.
    static constexpr int kTypingPauseMs = 150;

    const LibraryPreview& Preview() const { return *preview_; }
    LibraryFilters& Filters() { return *filters_; }
    const LibraryWatch& Watch() const { return *watch_; }

  signals:
    void indexingFinished();
    void searched();
    // A result was opened with the query's words marked in its node: the query, for the
    // document's next and previous match of the last search.
    void resultOpened(const QString& query);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The filters beside the search box where the page is wide enough, else under it.
    void ArrangeSearchRow();
    Library& Index();
    void OnProgress(const UpdateProgress& p);
    // `counts` and `contents` were read on the update's thread as it ended.
    void OnFinished(const UpdateReport& r, const LibraryCounts& counts,
                    const LibraryContents& contents);
    // A manual was added, removed or changed while the page is shown: the index is
    // brought up to date and the results searched again.
    void OnFoldersChanged();
    void ShowStatus();
    void OnAnswer(SearchAnswer answer);
    // Shows the lines of the node from `line` on: the line before it at the top, the caret
    // at its start and the line marked until the next click or key.
    void PlaceAtLine(int32_t line);
    // Marks the query's words in the node shown, until the next click or key; gives them.
    ByteRanges MarkQueryWords();
    // The preview of a row of the list (none for -1).
    void ShowPreview(int row);
    void ClearMark();

    PageHost& host_;
    RichTextView* view_;
    QObject* viewport_ = nullptr;  // the view's viewport, whose clicks end the mark
    std::string dbFile_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<SearchWorker> searcher_;  // goes before the library it searches
    uint64_t answered_ = 0;                   // the ticket of the results shown
    bool openWhenAnswered_ = false;           // Enter came before the results
    QLabel* label1 = nullptr;
    QLineEdit* txtLibrary = nullptr;
    QBoxLayout* searchRow_ = nullptr;
    QTreeWidget* lstLibrary = nullptr;
    QProgressBar* prgLibrary = nullptr;
    QLabel* lblLibraryStatus = nullptr;
    LibraryPreview* preview_ = nullptr;
    LibraryFilters* filters_ = nullptr;
    std::string query_;         // the query of the results shown
    std::string pendingQuery_;  // the newest query submitted, whose answer comes next
    QTimer debounce_;
    QElapsedTimer sinceSearch_;
    std::vector<SearchHit> results_;
    UpdateProgress progress_;
    // The counts shown: counting scans the node table, so while an update runs they are
    // taken again at most every few seconds, and not at all while the page is hidden.
    LibraryCounts counts_;
    QElapsedTimer countedAt_;
    std::string lastError_;
    IndexAccess lastAccess_ = IndexAccess::Writable;  // of the last update
    bool marked_ = false;
    bool countsCurrent_ = false;  // counts_ were taken since the last update ended
    LibraryWatch* watch_ = nullptr;
    bool updateAgain_ = false;  // the folders changed while an update ran
    // An update's end is read on its thread and posted here: between the two the library
    // no longer says it updates, but the page has not shown the end yet.
    bool finishPending_ = false;
};

}  // namespace quillet
