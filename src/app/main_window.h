// SPDX-License-Identifier: GPL-3.0-or-later
// frmMain: the menus, the toolbar and the tab strip over the six pages; start-up and
// shutdown; the open documents (DocumentTab), the front one's pages shown.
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
#include "app/commands.h"
#include "app/dialogs.h"
#include "app/document_tab.h"
#include "app/held_messages.h"
#include "app/layout.h"
#include "app/pages/page_host.h"
#include "app/window_server.h"
#include "app/zoom.h"
#include "core/bookmark_file.h"
#include "core/display_options.h"
#include "core/text_budget.h"
#include "lib/ini_file.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/theme.h"

class QAction;
class QMenu;
class QTabBar;
class QTimer;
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
    std::string libraryFile;  // the library's index; the user's cache when empty
    std::string sessionFile;  // the session kept by Start; the user's state folder when empty
    // Whether Start restores the session and keeps it (false: a second window).
    bool keepsSession = true;
    // The bookmarks; the user's data folder once Start runs, else kept in memory only.
    std::string bookmarksFile;
    Desktop* desktop = nullptr;  // opens web and mail addresses; Qt's when null
};

class ReaderKeys;
class SearchCommands;

class MainWindow : public QMainWindow, public PageHost {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowOptions options = {});
    ~MainWindow() override;

    // The front document's engine.
    Engine& engine() override;
    IniFile& Settings() { return settings_; }
    const std::string& SettingsPath() const { return settingsPath_; }
    // A command's action; the toolbar's buttons, 1 to 7 (4 the separator), show the same
    // actions.
    QAction* Action(Command c) const { return actions_[CommandIndex(c)]; }
    QAction* ToolbarButton(int index) const { return buttons_[static_cast<size_t>(index)]; }
    const MainLayout& Layout() const { return layout_; }
    // Runs a command as its menu item does, when it is enabled.
    void Run(Command c);
    // True for a key that one of the window's commands has as its shortcut.
    bool IsCommandKey(const QKeySequence& key) const;
    // The status bar's last message.
    QString StatusText() const;

    // The front document, and its pages.
    DocumentTab& Front() { return *front_; }
    // The open documents, in the order of their tabs.
    int DocumentCount() const { return static_cast<int>(tabs_.size()); }
    DocumentTab& DocumentAt(int i) { return *tabs_[static_cast<size_t>(i)]; }
    // The memory bound of the documents' sub-file texts, and what they hold.
    TextBudget& Texts() { return texts_; }
    DocumentPage& Document();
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
    KeysDialog* Keys() const { return keysDialog; }
    // The document search: the prompts, the last search of each document, C-s and C-r.
    SearchCommands& Searches() { return *search_; }

    // Start-up and shutdown.
    void Form_Load();
    void Form_Unload();
    // Reads the settings file (the usual place unless the options gave one).
    void ReadSettings();
    void ApplyFont(const std::string& name, int16_t size);
    // How every document draws its nodes, from now on and (with `store`) in the
    // settings; the nodes shown are drawn again at the place they show.
    void SetDisplay(const DisplayOptions& options, bool store = true);
    const DisplayOptions& Display() const { return display_; }
    // The document views' size; its `changed` is raised once every view has it.
    Zoom& DocumentZoom() { return *zoom_; }
    // The window's colours from now on, and (with `store`) in the settings.
    void SetTheme(ThemeName name, bool store = true);
    ThemeName Theme() const { return theme_; }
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
    // What a later `quillet` handed over: the window raised, and its argument opened in a
    // new front tab (as at start: a failed one adds no tab and is told once).
    void OpenHandedOver(const HandOver& handOver);

    // Tabs and pages.
    int SelectedTab() const;  // 1 to 6
    void ShowDoc() override;
    void SetBusy(bool busy) override;
    int FrontFrame() const { return frontFrame_; }
    // Opens a file as File, Open does, and puts it first in File, Open Recent when it
    // opened; one that did not (the loader told why) leaves the list.
    void OpenPath(const std::string& path);
    QMenu* RecentMenu() const { return mnuRecent; }
    // The menu a right click over the document view pops up: the Edit menu, or over a
    // web or mail link the link's menu ("Copy Link Address", then the Edit commands).
    QMenu* ContextMenu(const std::string& address);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OutOfMemory() override;
    void CommandEnded() override { KeepTextBudget(); }
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private slots:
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
    void mnuRunByName_Click();
    void mnuKeys_Click();
    void mnuLibrary_Click();
    void mnuCopyLink_Click();
    void mnuNewTab_Click();
    void mnuCloseTab_Click();
    void mnuOpenInNewTab_Click();
    void mnuCopyPlace_Click();
    void mnuCopyNodeName_Click();
    void mnuHistory_Click();
    void mnuAddBookmark_Click();
    void mnuBookmarks_Click();
    // The page of the selected tab, built when first shown.
    void TabBar_Click();
    void Form_Resize();

  private:
    friend class SearchCommands;  // asks as the window's other prompts do
    void BuildMenus();
    void BuildViewMenu();
    // The Bookmarks menu: Add Bookmark, Bookmarks ..., then one item per bookmark.
    void BuildBookmarksMenu();
    void FillBookmarksMenu();
    // The bookmarks, read from their file when first needed, and written back.
    void ReadBookmarks();
    void SaveBookmarks();
    // Opens a bookmark's node in the front document at its line; a node gone opens the
    // manual's Top and says so.
    void OpenBookmark(const Bookmark& bookmark);
    void BuildToolbar();
    void BuildPages();
    void ApplyLayout();
    QAction* AddAction(QMenu* menu, Command c, const QString& caption);
    QAction* AddCommand(Command c, const QString& caption);
    // A new document at `at` in the tabs' order, its pages placed, its signals connected.
    DocumentTab* AddDocument(size_t at);
    // A new document after the front one, with its directory and font.
    DocumentTab* AddDocumentBehind();
    // A new document's font and cache as the others have them.
    void PrepareDocument(DocumentTab* tab);
    // The session: read at start (the front document only), written on quit and a few
    // seconds after every move.
    void ReadSession();
    void RestoreSession();
    void RestoreKept(DocumentTab* tab);
    // The window's frame in twips, to be kept in the settings and the session; nothing
    // while minimised, maximised or full screen, or where the screen forced it at start.
    std::optional<SessionWindow> PlaceToKeep() const;
    void WriteSession();
    void ScheduleSessionWrite();
    // Brings a document to the front, with the page that the page tabs select.
    void SwitchTo(DocumentTab* tab);
    void CloseDocument(DocumentTab* tab);
    // The target of a link of the front document opened in a new document behind it.
    void OpenLinkInNewTab(const LinkMark& link);
    // The library's result opened in a new document behind the front one.
    void OpenResultInNewTab(int row);
    // The row of document tabs: one per document, shown with two or more.
    void UpdateDocumentTabs();
    int TabRowHeight() const;
    // The action states and the caption of the front document.
    void ShowFrontState();
    // Page 0 to 5 of the front document (5 the Library page); null until built.
    QWidget* FramePage(int frame) const;
    QWidget* EnsurePage(int frame);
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
    void StartLibraryUpdate();
    void OpenRequested(const StartRequest& request);
    // The request opened in the front document when it shows nothing, else in a new
    // front tab that closes again when the request fails.
    void OpenInFrontTab(const StartRequest& request);
    // The line of the front document's node (from 1) brought to the top of its view.
    void ShowLineAtTop(int line);
    void FitToFrame();
    QSize FirstInnerSize() const;
    // File, Open Recent made again from the settings' list.
    void FillRecentMenu();
    // The Index page's list for every document, kept in the settings ([index] list).
    void SetIndexEntries(bool entries);
    bool indexEntries_ = false;

    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<QtCommonDialog> ownCommon_;
    std::unique_ptr<QtDesktop> ownDesktop_;
    Desktop* desktop_ = nullptr;
    Dialogs* dialogs_ = nullptr;
    // What the documents' engines tell goes through here, to be held while opening.
    std::unique_ptr<HeldMessages> messages_;
    CommonDialog* common_ = nullptr;
    FileSystem* files_ = nullptr;
    std::vector<std::string> infoPath_;
    // The open documents, and the one in front.
    std::vector<std::unique_ptr<DocumentTab>> tabs_;
    DocumentTab* front_ = nullptr;
    // Past its bound, the texts of documents behind the front one are let go.
    TextBudget texts_;
    void KeepTextBudget();
    IniFile settings_;
    QMenu* mnuRecent = nullptr;
    QMenu* mnuBookmarkList = nullptr;
    std::vector<QAction*> bookmarkItems_;  // the menu's separator and items of bookmarks
    std::vector<Bookmark> bookmarks_;
    std::string bookmarksPath_;
    bool bookmarksRead_ = false;
    DisplayOptions display_;
    Zoom* zoom_ = nullptr;
    void BuildThemeMenu(QMenu* view);
    ThemeName theme_ = ThemeName::Desktop;
    // The application's palette before the window changed it: what Follow the Desktop
    // starts from, and what the window leaves behind.
    QPalette desktopPalette_;
    void ApplyZoom(int percent);
    bool settingsRead_ = false;
    bool settingsMayWrite_ = true;  // false: the file in place is kept as it is
    bool unloaded_ = false;
    bool libraryStarted_ = false;
    // The items after the first argument, each in the node the one before reached.
    void FollowRequestItems(const std::vector<std::string>& items);
    std::string settingsPath_;

    std::array<QAction*, kCommandCount> actions_{};
    std::array<QAction*, 8> buttons_{};
    QMap<QString, QIcon> imlToolbar;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuLink = nullptr;
    QMenu* mnuNodeLink = nullptr;       // over a menu entry or cross-reference
    std::optional<LinkMark> menuLink_;  // the link that menu was opened on
    QTabBar* DocTabs = nullptr;
    std::string fontName_;  // the display font, for documents opened later
    int16_t fontSize_ = 0;
    std::string linkAddress_;  // of the link the link's menu was opened on
    QToolBar* Toolbar = nullptr;
    QTabWidget* TabBar = nullptr;
    LibraryPage* library_ = nullptr;
    SearchCommands* search_ = nullptr;
    std::string libraryFile_;
    std::string sessionPath_;
    bool sessionOn_ = false;  // started as the program, it keeps the session
    bool keepsSession_ = true;
    QTimer* sessionTimer_ = nullptr;
    // The session read at start, until its documents come back; its frame placed the window.
    std::optional<Session> session_;
    bool sessionDamaged_ = false;
    // The frame the window was last placed at or had of its own, in twips.
    std::optional<SessionWindow> keptPlace_;

    // The secondary windows, while open; QPointer forgets each when it closes.
    QPointer<FindDialog> findDialog;
    QPointer<PrefsDialog> prefsDialog;
    DocumentTab* prefsFor_ = nullptr;  // the document whose directory the dialog sets
    QPointer<AboutDialog> aboutDialog;
    QPointer<KeysDialog> keysDialog;
    QPointer<QDialog> bookmarksDialog_;

    AskHand ask_;

    MainLayout layout_;
    int frontFrame_ = 0;
    bool busy_ = false;
    bool inResize_ = false;
    // The outer size start-up asked for; the window's frame is known only once shown.
    QSize desiredOuter_;
    // The first window is sized from the inside and centred once its frame is known.
    bool centreOnFrame_ = false;
    QSize fittedFrame_;  // the frame the sizes were last fitted to
    // Where start-up put a stored window that did not fit the screen; invalid when it did.
    QRect fittedOuter_;
};

}  // namespace quillet
