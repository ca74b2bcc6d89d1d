// SPDX-License-Identifier: GPL-3.0-or-later
// frmMain: the menus, the toolbar and the tab strip over the six pages; start-up and
// shutdown; the engine behind them.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ask_dialog.h"
#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/layout.h"
#include "app/pages/page_host.h"
#include "lib/ini_file.h"
#include "nav/index_lookup.h"
#include "platform/qt/qt_dialogs.h"

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;

namespace quillet {

class DocumentPage;
class DetailsPage;
class ContentsPage;
class IndexPage;
class FindPage;
class LibraryPage;
class FileSystem;

struct MainWindowOptions {
    Dialogs* dialogs = nullptr;      // message and input boxes; Qt's when null
    CommonDialog* common = nullptr;  // file and font dialogs; Qt's when null
    std::string settingsPath;        // the settings file; its usual place when empty
    FileSystem* files = nullptr;     // the disk when null
    // Answers the window's completing questions in place of the reader (tests); when
    // null, a window given `dialogs` asks through them, else the reader is asked.
    AskHand ask;
    // The Info path; the one INFOPATH and the usual folders give when not set.
    std::optional<std::vector<std::string>> infoPath;
    std::string libraryFile;     // the library's index; the user's cache when empty
    Desktop* desktop = nullptr;  // opens web and mail addresses; Qt's when null
};

class ReaderKeys;

class MainWindow : public QMainWindow, public PageHost {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowOptions options = {});
    ~MainWindow() override;

    Engine& engine() override { return *engine_; }
    IniFile& Settings() { return settings_; }
    const std::string& SettingsPath() const { return settingsPath_; }
    // A command's action by its menu item's name ("mnuBack"); the toolbar's buttons, 1 to
    // 7 (4 the separator), show the same actions.
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QAction* ToolbarButton(int index) const { return buttons_[static_cast<size_t>(index)]; }
    const MainLayout& Layout() const { return layout_; }
    // Runs a command as its menu item does, when it is enabled.
    void Run(const QString& name);
    // True for a key that one of the window's commands has as its shortcut.
    bool IsCommandKey(const QKeySequence& key) const;
    // The status bar's last message.
    QString StatusText() const;

    DocumentPage& Document() { return *document_; }
    // The pages behind the Document page are built when first needed (most starts show
    // only the Document page); each of these builds its page.
    DetailsPage& Details();
    ContentsPage& Contents();
    IndexPage& Index();
    FindPage& Find();
    LibraryPage& LibraryTab();
    void BuildEveryPage();
    // The secondary windows while they are open, else null.
    PrefsDialog* Prefs() const { return prefsDialog; }
    FindDialog* FindInNode() const { return findDialog; }
    AboutDialog* About() const { return aboutDialog; }

    // Start-up and shutdown.
    void Form_Load();
    void Form_Unload();
    void ApplyFont(const std::string& name, int16_t size);
    // Opens what the command line named; a bad argument or a missing manual or file is
    // told in a message box and the window stays as start-up left it.
    void OpenRequest(const StartRequest& request);
    // A bare name looked up as GNU info looks it up and shown; when nothing knows it, a
    // message says so, offering the library's best hit. False when nothing was shown.
    bool GoToName(const std::string& name);
    // The program's start: the settings, the window shown, then what the command line
    // named; the library's update begins once the first node is on the screen.
    void Start(const StartRequest& request);
    // Before the application object exists: the file the request opens starts being
    // read on a thread of its own while the window is built.
    static void ReadAheadFor(const StartRequest& request);

    // Tabs and pages.
    int SelectedTab() const;  // 1 to 6
    void TabBar_Click();      // the page of the selected tab, built when first shown
    void ShowDoc() override;
    void SetBusy(bool busy) override;
    void Form_Resize();
    int FrontFrame() const { return frontFrame_; }

    // Menu handlers.
    void mnuOpen_Click();
    void mnuCD_Click();
    void mnuJump_Click();
    void mnuCopy_Click();
    void mnuSelectAll_Click();
    void mnuOpenPlain_Click();
    void mnuAsc_Click();
    void mnuCharNum_Click();
    void mnuAbout_Click();
    void mnuPrefs_Click();
    void mnuFind_Click();
    void mnuMenuEntry_Click();
    void mnuCrossRef_Click();
    void mnuIndexLookup_Click();
    void mnuNextIndexMatch_Click();
    void mnuSearch_Click();
    void mnuKeys_Click();
    KeysDialog* Keys() const { return keysDialog; }
    void mnuLibrary_Click();
    void mnuCopyLink_Click();
    // The menu a right click over the document view pops up: the Edit menu, or over a
    // web or mail link the link's menu ("Copy Link Address", then the Edit commands).
    QMenu* ContextMenu(const std::string& address);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OutOfMemory() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    class EngineLink;
    void BuildMenus();
    void BuildToolbar();
    void BuildPages();
    void ApplyLayout();
    QAction* AddAction(QMenu* menu, const QString& name, const QString& caption);
    void BringToFront(int frame);
    void FocusPage(int frame);
    void SelectTab(int index);
    // A completing question; the answer as bytes, "" when cancelled.
    std::string AskFor(const QString& prompt, const QStringList& choices, bool withManuals = false,
                       const std::string& offered = std::string(), const NodeLister& nodesOf = {});
    // "(name)" for every manual on the Info path.
    QStringList ManualChoices() const;
    void FollowNamedLink(LinkKind kind, const QString& prompt);
    void ShowIndexMatch();
    void StatusMessage(const QString& text);
    void ShowTab();

    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<QtCommonDialog> ownCommon_;
    std::unique_ptr<QtDesktop> ownDesktop_;
    Desktop* desktop_ = nullptr;
    Dialogs* dialogs_ = nullptr;
    CommonDialog* common_ = nullptr;
    std::unique_ptr<EngineLink> link_;
    std::unique_ptr<Engine> engine_;
    IniFile settings_;
    bool settingsRead_ = false;
    bool unloaded_ = false;
    bool libraryStarted_ = false;
    void StartLibraryUpdate();
    // The items after the first argument, each in the node the one before reached.
    void FollowRequestItems(const std::vector<std::string>& items);
    std::string settingsPath_;

    QMap<QString, QAction*> actions_;
    std::array<QAction*, 8> buttons_{};
    QMap<QString, QIcon> imlToolbar;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuLink = nullptr;
    std::string linkAddress_;  // of the link the link's menu was opened on
    QToolBar* Toolbar = nullptr;
    QTabWidget* TabBar = nullptr;
    DocumentPage* document_ = nullptr;
    DetailsPage* details_ = nullptr;
    // What the Details page shows, kept for it until it is built.
    struct DetailsShown {
        QString path, modified, preamble, fontFamily;
        int fontPoints = 0;
        bool told = false;  // a file's details were given (else the page's own defaults)
    } detailsShown_;
    ContentsPage* contents_ = nullptr;
    IndexPage* index_ = nullptr;
    FindPage* find_ = nullptr;
    LibraryPage* library_ = nullptr;
    std::string libraryFile_;
    std::array<QWidget*, 6> Frame{};  // the pages, in tab order; null until built
    QWidget* EnsurePage(int frame);
    void ShowFileDetails(const QString& path, const QString& modified);
    void ShowPreamble(const QString& text);
    void SetDescFont(const QString& family, int points);

    // The secondary windows, while open; QPointer forgets each when it closes.
    QPointer<FindDialog> findDialog;
    QPointer<PrefsDialog> prefsDialog;
    QPointer<AboutDialog> aboutDialog;
    QPointer<KeysDialog> keysDialog;

    AskHand ask_;
    ReaderKeys* readerKeys_ = nullptr;
    // Index lookup: the entries, read once per document, and the matches of the last text.
    std::vector<IndexItem> indexEntries_;
    bool indexRead_ = false;
    std::string indexText_;
    std::vector<size_t> indexMatches_;
    size_t indexAt_ = 0;
    std::string searchText_;

    MainLayout layout_;
    int frontFrame_ = 0;
    bool busy_ = false;
    bool inResize_ = false;
    // The outer size start-up asked for; the window's frame is known only once shown.
    QSize desiredOuter_;
    // The first window is sized from the inside and centred once its frame is known.
    bool centreOnFrame_ = false;
    QSize fittedFrame_;  // the frame the sizes were last fitted to
    void FitToFrame();
    QSize FirstInnerSize() const;
};

}  // namespace quillet
