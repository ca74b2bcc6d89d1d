// SPDX-License-Identifier: GPL-3.0-or-later
// One open document: its engine and state (history included), the Document, Details,
// Contents, Index and Find pages that show it, the index look-up and search of the reader
// in it. The window hosts any number of these and shows the pages of the front one.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/last_search.h"
#include "app/layout.h"
#include "app/pages/page_host.h"
#include "core/session_file.h"
#include "man/man_source.h"
#include "nav/index_lookup.h"

class QWidget;

namespace quillet {

class ContentsPage;
class DetailsPage;
class Desktop;
class Dialogs;
class DocumentPage;
class FileSystem;
class FindPage;
class IndexPage;

// The pages a document has, in the window's tab order (the Library page is the window's).
constexpr int kDocumentPages = 5;

class DocumentTab : public QObject, public PageHost {
    Q_OBJECT
  public:
    DocumentTab(QWidget* pageParent, FileSystem& files, Dialogs& dialogs, Desktop& desktop,
                std::vector<std::string> infoPath);
    ~DocumentTab() override;

    Engine& engine() override { return *engine_; }
    void ShowDoc() override { emit showDocRequested(); }
    void SetBusy(bool busy) override { emit busyChanged(busy); }

    DocumentPage& Document() { return *document_; }
    bool Formatting() const { return formatting_; }
    // The formatting under way is given up (its formatter ended), as the document is
    // closing: its jump ends without a page.
    void CancelFormatting() { cancelFormatting_ = true; }
    // Page 0 to 4, null until built; EnsurePage builds it (hidden unless in front).
    QWidget* Page(int frame) const { return pages_[static_cast<size_t>(frame)]; }
    QWidget* EnsurePage(int frame);
    DetailsPage& Details();
    ContentsPage& Contents();
    IndexPage& Index();
    // Called once the Index page is built, before it first shows.
    std::function<void(IndexPage&)> onIndexBuilt;
    FindPage& Find();
    FindPage* FindIfBuilt() const { return find_; }

    void Place(const MainLayout& layout);
    // Shows page `frame` and hides the others; -1 hides them all (another document, or
    // the Library page, is in front).
    void ShowPages(int frame);
    int ShownPage() const { return shown_; }
    // The display line holding byte `offset` of the node comes to the top of the view
    // when the Document page is next shown (a document opened or restored behind).
    void PlaceWhenShown(int32_t offset) { pendingTop_ = offset; }
    // The window's page tab `n` (1 to 6) is now selected and this document is in front.
    void PageSelected(int n);

    void SetDescFont(const QString& family, int points);
    // The caption for this document's node ("Quillet" with none).
    const QString& Title() const { return title_; }
    // The node's name for the document's tab ("Quillet" with none).
    const QString& TabText() const { return tabText_; }
    // Whether Back, Forward, Directory, Previous, Next and Up can run now.
    bool CanRun(Command c) const;

    // Index look-up: the entries, read once per document, and the matches of the last text.
    struct IndexLookup {
        std::vector<IndexItem> entries;
        bool read = false;
        std::string text;
        std::vector<size_t> matches;
        size_t at = 0;
    } lookup;
    LastSearch lastSearch;

    // A document of the kept session not read yet: it is read when it first comes to the
    // front (only the front one is read at start).
    std::optional<SessionTab> kept;
    void SetTabText(const QString& text) { tabText_ = text; }

    // Lets the document go after memory ran out: the current directory stays.
    void DropDocument();

  signals:
    void showDocRequested();
    void busyChanged(bool busy);
    // A document is being formatted off the window's thread (true), or no longer (false).
    void formatting(bool on);
    void titleChanged();
    void commandStateChanged(Command command, bool on);
    void outOfMemory();
    // A command in the document has ended, or the rest of a split document was entered:
    // the texts it holds may have changed.
    void textsChanged();

  protected:
    void OutOfMemory() override;
    void CommandEnded() override { emit textsChanged(); }

  private:
    class EngineLink;
    void ShowFileDetails(const QString& path, const QString& modified);
    void ShowPreamble(const QString& text);

    QWidget* parent_;
    MainLayout layout_;
    std::unique_ptr<EngineLink> link_;
    std::unique_ptr<Engine> engine_;
    ManSource manPages_;  // man pages, besides the Info files
    DocumentPage* document_ = nullptr;
    DetailsPage* details_ = nullptr;
    ContentsPage* contents_ = nullptr;
    IndexPage* index_ = nullptr;
    FindPage* find_ = nullptr;
    std::array<QWidget*, kDocumentPages> pages_{};
    int shown_ = 0;
    int32_t pendingTop_ = -1;
    bool formatting_ = false;  // a document is being formatted
    std::atomic<bool> cancelFormatting_{false};
    // What the Details page shows, kept for it until it is built.
    struct DetailsShown {
        QString path, modified, preamble, fontFamily;
        int fontPoints = 0;
        bool told = false;  // a file's details were given (else the page's own defaults)
    } detailsShown_;
    QString title_ = "Quillet";
    QString tabText_ = "Quillet";
    std::array<bool, kCommandCount> on_{};
};

}  // namespace quillet
