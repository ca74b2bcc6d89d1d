// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/command_by_name.h"
#include "app/desktop_input.h"
#include "app/escape_keys.h"
#include "app/icons/painted_icons.h"
#include "app/keys_page.h"
#include "app/name_finder.h"
#include "app/pages/contents_page.h"
#include "app/pages/details_page.h"
#include "app/pages/document_page.h"
#include "app/pages/find_page.h"
#include "app/pages/index_page.h"
#include "app/pages/library_page.h"
#include "app/place.h"
#include "app/reader_keys.h"
#include "app/recent_files.h"
#include "app/search_commands.h"
#include "core/info_loader.h"
#include "core/info_path.h"
#include "core/link_targets.h"
#include "core/manual_nodes.h"
#include "core/node_jump.h"
#include "core/open_commands.h"
#include "core/sourced_jump.h"
#include "man/man_ref.h"
#include "nav/history.h"
#include "nav/link_following.h"
#include "nav/reading_order.h"
#include "platform/file_access.h"
#include "platform/main_surface.h"
#include "platform/qt/plain_text.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/translated_message.h"

namespace quillet {

// The application palette is copied in the initializer list, before anything here can change it,
// so that the destructor can put it back. The body first settles the services and paths the window
// works with, then builds menus, toolbar and pages, and last sets the size. Services given in the
// options are borrowed, and the others are made and owned by the window.
MainWindow::MainWindow(MainWindowOptions options) : desktopPalette_(QGuiApplication::palette()) {
    setObjectName("frmMain");
    setWindowTitle("Quillet");
    if (options.dialogs) {
        dialogs_ = options.dialogs;
    } else {
        // AskFor later looks at ownDialogs_ to tell whether the window or its caller answers
        // questions, so it stays empty when the options bring their own dialogs.
        ownDialogs_ = std::make_unique<QtDialogs>(this);
        dialogs_ = ownDialogs_.get();
    }
    if (options.common) {
        common_ = options.common;
    } else {
        ownCommon_ = std::make_unique<QtCommonDialog>(this);
        common_ = ownCommon_.get();
    }
    if (options.desktop) {
        desktop_ = options.desktop;
    } else {
        ownDesktop_ = std::make_unique<QtDesktop>();
        desktop_ = ownDesktop_.get();
    }
    settingsPath_ = options.settingsPath;
    ask_ = options.ask;
    libraryFile_ = options.libraryFile;
    sessionPath_ = options.sessionFile;
    bookmarksPath_ = options.bookmarksFile;
    keepsSession_ = options.keepsSession;
    files_ = options.files ? options.files : &Disk();
    messages_ = std::make_unique<HeldMessages>(*dialogs_);
    // Each document tab is given this path when it is made, so it has to be settled before
    // BuildPages creates the first one.
    infoPath_ = options.infoPath ? *options.infoPath : InfoPathFolders();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The order of the three calls matters. The toolbar shows the actions that BuildMenus files in
    // actions_, and BuildPages ends in BringToFront, which reads the access keys of the finished
    // menu bar.
    BuildMenus();
    BuildToolbar();
    BuildPages();

    // Lets eventFilter see the tab bar's shortcut events first. The tab bar exists only once
    // BuildPages has run.
    TabBar->tabBar()->installEventFilter(this);
    DesktopInput::Hands hands;
    // An opened path goes through RunCommand like a menu command. Back and forward go through Run,
    // which ignores them while their actions are disabled.
    hands.open = [this](const std::string& path) { RunCommand([&] { OpenPath(path); }); };
    hands.back = [this] { Run(Command::Back); };
    hands.forward = [this] { Run(Command::Forward); };
    new DesktopInput(this, std::move(hands));
    statusBar()->setObjectName("StatusBar");
    new EscapeKeys(*this, *menuBar());

    // Design size, and the smallest the window may become.
    resize(ToPixelsX(kDesignWidth), ToPixelsY(kDesignHeight));
    // The frame's size is not known yet, so the outer minimum is set as it stands. FitToFrame
    // takes the frame off once the window manager has drawn it.
    setMinimumSize(ToPixelsX(kMinOuterWidth), ToPixelsY(kMinOuterHeight));
}

// The palette belongs to the whole application, not to this window, so a theme set while the
// window was open would otherwise outlive it.
MainWindow::~MainWindow() { QApplication::setPalette(desktopPalette_); }

// Files the new menu item under its command's index in actions_, which is how the toolbar, Run and
// the enabling code find it later. The caller connects the handler, and the item's object name
// comes from the command and not from the translated caption.
QAction* MainWindow::AddAction(QMenu* menu, Command c, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(CommandName(c));
    actions_[CommandIndex(c)] = a;
    return a;
}

// Makes an action that stands in no menu. Adding it to the window itself is what makes its
// shortcut work, since Qt listens only for shortcuts of actions that belong to a widget.
QAction* MainWindow::AddCommand(Command c, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(CommandName(c));
    actions_[CommandIndex(c)] = a;
    addAction(a);
    return a;
}

// Reads front_ at the moment of the call. Menu handlers call engine() when they run and do not
// keep its result, so they act on whichever document is then in front. front_ is set by the first
// AddDocument, and this must not be called before that.
Engine& MainWindow::engine() { return front_->engine(); }
DocumentPage& MainWindow::Document() { return front_->Document(); }

void MainWindow::BuildMenus() {
    // Connects an action so that its handler runs inside RunCommand. The handler is captured by
    // value because the connection lives on after BuildMenus has returned.
    auto on = [this](QAction* a, auto&& handler) {
        connect(a, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
    };
    // Looks up an action that has been filed already, so each use below must come after the
    // AddAction or AddCommand for that command.
    auto act = [this](Command c) { return actions_[CommandIndex(c)]; };
    search_ = new SearchCommands(*this);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName("mnuFile");
    on(AddAction(file, Command::Open, tr("&Open ...")), [this] { mnuOpen_Click(); });
    mnuRecent = file->addMenu(tr("Open &Recent"));
    mnuRecent->setObjectName("mnuRecent");
    FillRecentMenu();
    on(AddAction(file, Command::ChangeDir, tr("Change &Directory ...")), [this] { mnuCD_Click(); });
    file->addSeparator();
    on(AddAction(file, Command::NewTab, tr("New &Tab")), [this] { mnuNewTab_Click(); });
    on(AddAction(file, Command::CloseTab, tr("&Close Tab")), [this] { mnuCloseTab_Click(); });
    file->addSeparator();
    on(AddAction(file, Command::Prefs, tr("&Preferences ...")), [this] { mnuPrefs_Click(); });
    file->addSeparator();
    // Quitting goes through close() and so through closeEvent, which can put the exit off while a
    // page is still being formatted.
    on(AddAction(file, Command::Quit, tr("E&xit")), [this] { close(); });

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName("mnuEdit");
    AddAction(mnuEdit, Command::Cut, tr("Cu&t"))->setEnabled(false);
    on(AddAction(mnuEdit, Command::Copy, tr("&Copy")), [this] { mnuCopy_Click(); });
    AddAction(mnuEdit, Command::Paste, tr("&Paste"))->setEnabled(false);
    AddAction(mnuEdit, Command::Delete, tr("&Delete"))->setEnabled(false);
    mnuEdit->addSeparator();
    on(AddAction(mnuEdit, Command::SelectAll, tr("Select &All")), [this] { mnuSelectAll_Click(); });
    mnuEdit->addSeparator();
    on(AddAction(mnuEdit, Command::FindInNode, tr("&Find in node ...")),
       [this] { mnuFind_Click(); });
    // Searching the whole manual, as GNU info's s, S, }, {, C-s and C-r do.
    on(AddAction(mnuEdit, Command::Search, tr("&Search Manual ...")),
       [this] { search_->Ask(LetterCase::Auto); });
    on(AddAction(mnuEdit, Command::SearchCase, tr("Search Case-Sensiti&vely ...")),
       [this] { search_->Ask(LetterCase::Match); });
    on(AddAction(mnuEdit, Command::SearchNext, tr("Find &Next")),
       [this] { search_->Repeat(true); });
    on(AddAction(mnuEdit, Command::SearchPrevious, tr("Find P&revious")),
       [this] { search_->Repeat(false); });
    on(AddAction(mnuEdit, Command::IsearchForward, tr("&Incremental Search")),
       [this] { search_->Incremental(true); });
    on(AddAction(mnuEdit, Command::IsearchBackward, tr("Incremental Search &Backward")),
       [this] { search_->Incremental(false); });
    on(AddAction(mnuEdit, Command::SearchRegex, tr("Regular E&xpressions")),
       [this] { search_->ToggleRegex(); });
    act(Command::SearchRegex)->setCheckable(true);
    // Qt flips a checkable action before it emits triggered, so ToggleRegex runs when the check
    // mark already shows the new state.
    act(Command::SearchRegex)->setChecked(true);
    act(Command::SearchNext)->setShortcut(QKeySequence(Qt::Key_F3));
    act(Command::SearchPrevious)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    act(Command::IsearchForward)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    act(Command::IsearchBackward)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    act(Command::SearchNext)->setEnabled(false);  // until the document has a last search
    act(Command::SearchPrevious)->setEnabled(false);
    mnuEdit->addSeparator();
    on(AddAction(mnuEdit, Command::CopyPlaceLink, tr("Copy Link to &This Place")),
       [this] { mnuCopyPlace_Click(); });
    on(AddAction(mnuEdit, Command::CopyNodeName, tr("Copy &Node Name")),
       [this] { mnuCopyNodeName_Click(); });

    // Not in the menu bar: shown by a right click on a web or mail link.
    mnuLink = new QMenu(this);
    mnuLink->setObjectName("mnuLink");
    on(AddAction(mnuLink, Command::CopyLinkAddress, tr("Copy Link Address")),
       [this] { mnuCopyLink_Click(); });
    mnuLink->addSeparator();
    // Shares the Edit menu's own action objects, so an item is enabled or disabled in both menus
    // at once. The list is taken as it is now, which is why this comes after the Edit menu has
    // been filled.
    mnuLink->addActions(mnuEdit->actions());
    // Shown by a right click on a menu entry or a cross-reference.
    mnuNodeLink = new QMenu(this);
    mnuNodeLink->setObjectName("mnuNodeLink");
    on(AddAction(mnuNodeLink, Command::OpenInNewTab, tr("Open in New Tab")),
       [this] { mnuOpenInNewTab_Click(); });
    mnuNodeLink->addSeparator();
    mnuNodeLink->addActions(mnuEdit->actions());

    QMenu* go = menuBar()->addMenu(tr("&Go"));
    go->setObjectName("mnuGo");
    on(AddAction(go, Command::Back, tr("&Back")), [this] { GoBack(engine()); });
    on(AddAction(go, Command::Forward, tr("&Forward")), [this] { GoForward(engine()); });
    on(AddAction(go, Command::Directory, tr("&Directory")), [this] { GoDirectory(engine()); });
    go->addSeparator();
    on(AddAction(go, Command::Previous, tr("&Previous")), [this] { GoPrevious(engine()); });
    on(AddAction(go, Command::Next, tr("&Next")), [this] { GoNext(engine()); });
    on(AddAction(go, Command::Up, tr("&Up")), [this] { GoUp(engine()); });
    go->addSeparator();
    on(AddAction(go, Command::Jump, tr("&Jump to node ...")), [this] { mnuJump_Click(); });
    on(AddAction(go, Command::Library, tr("Search the &Library ...")),
       [this] { mnuLibrary_Click(); });
    go->addSeparator();
    on(AddAction(go, Command::History, tr("&History ...")), [this] { mnuHistory_Click(); });
    // Has to run before the shortcuts for AddBookmark and Bookmarks are set further down, as those
    // look the two actions up in actions_.
    BuildBookmarksMenu();
    act(Command::Library)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::CTRL | Qt::Key_6)});
    // GNU info's M-x, and the command palette's key of today's editors.
    on(AddAction(go, Command::RunByName, tr("&Run a Command ...")),
       [this] { mnuRunByName_Click(); });
    act(Command::RunByName)
        ->setShortcuts(
            {QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)});
    // These five start disabled because no document has told its state yet. A tab's
    // commandStateChanged signal or ShowFrontState switches them on. Directory is not among them
    // and stays usable from the start.
    for (Command c :
         {Command::Back, Command::Forward, Command::Previous, Command::Next, Command::Up}) {
        act(c)->setEnabled(false);
    }
    // The keys a desktop reader expects for the commands used most.
    act(Command::Open)->setShortcut(QKeySequence::Open);
    act(Command::Quit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    act(Command::Back)
        ->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    act(Command::Forward)
        ->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    act(Command::FindInNode)->setShortcut(QKeySequence::Find);
    act(Command::Copy)->setShortcut(QKeySequence::Copy);
    act(Command::SelectAll)->setShortcut(QKeySequence::SelectAll);
    act(Command::NewTab)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    act(Command::CloseTab)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    act(Command::CopyPlaceLink)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    act(Command::History)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    act(Command::AddBookmark)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    act(Command::Bookmarks)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));

    // Commands the document view's single keys run; they belong to the window, so that
    // they have their states and run the same procedures as the menus.
    auto command = [this, &on](Command c, const QString& caption, auto&& handler) {
        // Joins AddCommand with the wrapper that runs handlers inside RunCommand, and returns the
        // action so that a shortcut can be set on the result directly.
        QAction* a = AddCommand(c, caption);
        on(a, handler);
        return a;
    };
    command(Command::Top, tr("Top node"), [this] { GoTop(engine()); });
    command(Command::NextInOrder, tr("Next node in reading order"),
            [this] { GoNextInOrder(engine()); });
    command(Command::PrevInOrder, tr("Previous node in reading order"),
            [this] { GoPrevInOrder(engine()); });
    command(Command::FirstNode, tr("First node"), [this] { GoFirstNode(engine()); });
    command(Command::LastNode, tr("Last node"), [this] { GoLastNode(engine()); });
    command(Command::MenuEntry, tr("Menu entry ..."), [this] { mnuMenuEntry_Click(); });
    command(Command::CrossRef, tr("Cross-reference ..."), [this] { mnuCrossRef_Click(); });
    command(Command::IndexLookup, tr("Look up in the index ..."),
            [this] { mnuIndexLookup_Click(); });
    command(Command::NextIndexMatch, tr("Next index match"), [this] { mnuNextIndexMatch_Click(); });
    // The pages: Ctrl+1 to Ctrl+5 (Ctrl+6 is the library's search), and the next and
    // previous one.
    const Command pages[] = {Command::Page1, Command::Page2, Command::Page3, Command::Page4,
                             Command::Page5};
    // QT_TR_NOOP only marks the strings for the translation tools. They are translated by the tr
    // call in the loop.
    const char* pageNames[] = {QT_TR_NOOP("Document page"), QT_TR_NOOP("Details page"),
                               QT_TR_NOOP("Contents page"), QT_TR_NOOP("Index page"),
                               QT_TR_NOOP("Find page")};
    for (int i = 0; i < 5; ++i) {
        QAction* a = command(pages[i], tr(pageNames[i]), [this, i] { SelectTab(i); });
        // Qt's codes for the digit keys follow one another, so i = 0 gives Ctrl+1 and i = 4 gives
        // Ctrl+5.
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    }
    command(Command::NextPage, tr("Next page"), [this] {
        // Wraps round at the end: with six page tabs and the last one current, (5 + 1) % 6 is 0,
        // the Document page.
        SelectTab((TabBar->currentIndex() + 1) % TabBar->count());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    // The documents: Ctrl+Tab and Ctrl+Shift+Tab, before the page tabs' own use of them.
    command(Command::NextDocument, tr("Next document"), [this] {
        // DocTabs and tabs_ are kept in the same order by UpdateDocumentTabs, so an index in one
        // serves for the other. With three documents and the last in front, (2 + 1) % 3 leads back
        // to the first. With a single document SwitchTo returns at once.
        auto at = static_cast<size_t>(DocTabs->currentIndex() + 1) % tabs_.size();
        SwitchTo(tabs_[at].get());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // Two shortcuts stand for one key press, because Shift+Tab can reach Qt as Backtab or as Tab
    // with Shift held.
    command(Command::PrevDocument, tr("Previous document"),
            [this] {
                // The count is added before 1 is taken away because the arithmetic is unsigned,
                // and 0 - 1 would become a huge number. With three documents and the first in
                // front, (0 + 3 - 1) % 3 gives 2, the last.
                size_t n = tabs_.size();
                SwitchTo(tabs_[(static_cast<size_t>(DocTabs->currentIndex()) + n - 1) % n].get());
            })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    command(Command::PrevPage, tr("Previous page"), [this] {
        SelectTab((TabBar->currentIndex() + TabBar->count() - 1) % TabBar->count());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));

    BuildViewMenu();

    QMenu* utils = menuBar()->addMenu(tr("&Utilities"));
    utils->setObjectName("mnuUtils");
    on(AddAction(utils, Command::OpenPlain, tr("Open plain &Text file")),
       [this] { mnuOpenPlain_Click(); });
    on(AddAction(utils, Command::Asc, tr("&Ascii value")), [this] { mnuAsc_Click(); });
    on(AddAction(utils, Command::CharNum, tr("&Character number")), [this] { mnuCharNum_Click(); });
    utils->menuAction()->setVisible(false);  // never shown

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("mnuHelp");
    on(AddAction(help, Command::Keys, tr("&Keys")), [this] { mnuKeys_Click(); });
    act(Command::Keys)->setShortcut(QKeySequence(Qt::Key_F1));
    on(AddAction(help, Command::About, tr("&About Quillet ...")), [this] { mnuAbout_Click(); });
}

// Puts existing menu actions on the toolbar and makes no commands of its own, so BuildMenus must
// have run before it.
void MainWindow::BuildToolbar() {
    imlToolbar["back"] = PaintedIcon(IconShape::Back);
    imlToolbar["forward"] = PaintedIcon(IconShape::Forward);
    imlToolbar["home"] = PaintedIcon(IconShape::Home);
    imlToolbar["previous"] = PaintedIcon(IconShape::Previous);
    imlToolbar["next"] = PaintedIcon(IconShape::Next);
    imlToolbar["up"] = PaintedIcon(IconShape::Up);

    Toolbar = new QToolBar(centralWidget());
    Toolbar->setObjectName("Toolbar");
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar->setMovable(false);
    // Each button shows its command's action (the menu item's own), so a click runs the
    // command and the enabling operations switch item and button together.
    struct Button {
        // An empty value marks a separator, which has no command and no image.
        std::optional<Command> action;
        const char* key;
        const char* image;
        const char* tip;
    } const defs[] = {
        {Command::Back, "back", "back", QT_TR_NOOP("Move backward in history")},
        {Command::Forward, "forward", "forward", QT_TR_NOOP("Move forward in history")},
        {Command::Directory, "directory", "home", QT_TR_NOOP("Move to main node")},
        {std::nullopt, "sep1", nullptr, nullptr},
        {Command::Previous, "previous", "previous", QT_TR_NOOP("Move to previous node")},
        {Command::Next, "next", "next", QT_TR_NOOP("Move to next node")},
        {Command::Up, "up", "up", QT_TR_NOOP("Move up one level of nodes")},
    };
    // Buttons are numbered from 1, separator included: Back is 1, the separator 4 and Up 7. Slot 0
    // of buttons_ is not filled here.
    int index = 1;
    for (const Button& b : defs) {
        QAction* a = nullptr;
        if (!b.action) {
            a = Toolbar->addSeparator();
            a->setObjectName(QString("button_") + b.key);
        } else {
            a = actions_[CommandIndex(*b.action)];
            a->setIcon(imlToolbar[b.image]);
            // The icon is set on the action that the menu shares, so without this line it would
            // appear beside the menu item as well.
            a->setIconVisibleInMenu(false);
            a->setToolTip(tr(b.tip));
            Toolbar->addAction(a);
            // Qt makes the button widget when the action is added, so it can only be found and
            // named afterwards.
            if (QWidget* button = Toolbar->widgetForAction(a))
                button->setObjectName(QString("button_") + b.key);
        }
        buttons_[static_cast<size_t>(index++)] = a;
    }
}

// Builds the page tabs, the row of document tabs and the first document. The signals are connected
// after the tabs and the document exist, so that building them does not run the handlers on a
// half-built window.
void MainWindow::BuildPages() {
    QWidget* central = centralWidget();
    TabBar = new QTabWidget(central);
    TabBar->setObjectName("TabBar");
    TabBar->setAccessibleName(tr("Pages"));
    TabBar->tabBar()->setAccessibleName(tr("Pages"));
    struct Tab {
        const char* caption;
        const char* key;
        const char* tip;
    } const tabs[] = {
        {QT_TR_NOOP("&Document"), "doc", QT_TR_NOOP("View document")},
        {QT_TR_NOOP("D&etails"), "details", QT_TR_NOOP("Information on current document")},
        {QT_TR_NOOP("&Contents"), "contents", QT_TR_NOOP("View node hierarchy")},
        {QT_TR_NOOP("&Index"), "index", QT_TR_NOOP("View list of nodes")},
        {QT_TR_NOOP("&Find"), "find", QT_TR_NOOP("Search for words in file")},
        {QT_TR_NOOP("&Library"), "library", QT_TR_NOOP("Search every installed manual")},
    };
    for (const Tab& t : tabs) {
        // A blank widget that only gives the tab something to hold. The real pages are children of
        // the central widget, placed by ApplyLayout and shown or hidden by BringToFront.
        auto* tab = new QWidget(TabBar);
        tab->setObjectName(t.key);
        int i = TabBar->addTab(tab, tr(t.caption));
        TabBar->setTabToolTip(i, tr(t.tip));
    }
    DocTabs = new QTabBar(central);
    DocTabs->setObjectName("DocTabs");
    DocTabs->setAccessibleName(tr("Documents"));
    // A click on a document tab does not take the keyboard focus to the row itself.
    DocTabs->setFocusPolicy(Qt::NoFocus);
    DocTabs->setDocumentMode(true);
    DocTabs->setExpanding(false);
    DocTabs->setElideMode(Qt::ElideRight);
    DocTabs->hide();
    // AddDocument lays the window out, and ApplyLayout uses Toolbar, TabBar and DocTabs without
    // checking them, so all three have to exist by now.
    AddDocument(0);
    connect(DocTabs, &QTabBar::currentChanged, this, [this](int i) {
        // Qt reports -1 when a tab bar has no current tab, and the index is checked against tabs_
        // before it is used.
        if (i >= 0 && static_cast<size_t>(i) < tabs_.size())
            SwitchTo(tabs_[static_cast<size_t>(i)].get());
    });

    // Adding the first tab to a QTabWidget makes it current and emits this signal. Had it been
    // connected earlier, TabBar_Click would have run while front_ was still null.
    connect(TabBar, &QTabWidget::currentChanged, this, [this] { TabBar_Click(); });
    ApplyLayout();
    BringToFront(0);
}

// Creates a document, inserts it at position at in tabs_ and connects its callbacks and signals to
// the window. tabs_ owns it, and the returned pointer is good until CloseDocument. Apart from the
// very first document, the new one is not brought to the front, so callers that want it shown must
// call SwitchTo.
DocumentTab* MainWindow::AddDocument(size_t at) {
    auto owned =
        std::make_unique<DocumentTab>(centralWidget(), *files_, *messages_, *desktop_, infoPath_);
    DocumentTab* tab = owned.get();
    tab->engine().display = display_;
    tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
    // The first document must be in front before the layout and page calls below, since they read
    // front_.
    if (!front_) front_ = tab;
    tab->Document().onEditMenu = [this](QPoint global, const std::string& address) {
        ContextMenu(address)->popup(global);
    };
    tab->Document().onLinkMenu = [this](QPoint global, const LinkMark& link) {
        // The popup returns before anything is chosen, so the link is kept for
        // mnuOpenInNewTab_Click, which runs later.
        menuLink_ = link;
        mnuNodeLink->popup(global);
    };
    tab->Document().onOpenInNewTab = [this](const LinkMark& link) {
        RunCommand([&] { OpenLinkInNewTab(link); });
    };
    // The document's keys, kept by its view.
    new ReaderKeys(*this, tab->Document());
    // Index pages are built only when needed. A new one takes over the window's current choice of
    // list here, and passes later changes to SetIndexEntries, which spreads them to the other
    // documents.
    tab->onIndexBuilt = [this](IndexPage& page) {
        page.ShowEntries(indexEntries_);
        page.onEntriesChosen = [this](bool entries) { SetIndexEntries(entries); };
    };
    tab->Document().View().SetZoom(zoom_->Percent());
    // The zoom is the window's and not the document's, so the wheel in one view steps the zoom_
    // object that new documents also start from.
    tab->Document().View().onZoomWheel = [this](int notches) { zoom_->Step(notches); };
    // A man page is formatted again for a view grown or shrunk by a resize or a zoom, once
    // the width has settled.
    auto* reformat = new QTimer(tab);
    reformat->setSingleShot(true);
    // Every change of width starts the wait again. Changes at 0, 100 and 150 ms lead to one new
    // formatting, at about 350 ms. The timer is a child of the tab and is destroyed with it, so
    // its callback cannot meet a deleted tab.
    reformat->setInterval(200);
    connect(reformat, &QTimer::timeout, this, [this, tab, reformat] {
        // A formatter is still at work on this tab, so the request is kept by waiting another
        // interval.
        if (tab->Formatting()) {
            reformat->start();
            return;
        }
        RunCommand([&] { ReformatSourced(tab->engine()); });
    });
    tab->Document().View().onColumnsChanged = [reformat](int) { reformat->start(); };
    // The message is cleared at the end only if it is still the one put there at the start, so
    // that a message shown in the meantime stays.
    connect(tab, &DocumentTab::formatting, this, [this](bool on) {
        if (on)
            StatusMessage(tr("Formatting..."));
        else if (statusBar()->currentMessage() == tr("Formatting..."))
            statusBar()->clearMessage();
    });
    connect(tab, &DocumentTab::showDocRequested, this, [this] { ShowDoc(); });
    connect(tab, &DocumentTab::textsChanged, this, [this] { KeepTextBudget(); });
    connect(tab, &DocumentTab::busyChanged, this, [this](bool busy) { SetBusy(busy); });
    // Any document's new title changes its own tab's text, but only the front document's title
    // goes on the window.
    connect(tab, &DocumentTab::titleChanged, this, [this, tab] {
        if (tab == front_) setWindowTitle(tab->Title());
        UpdateDocumentTabs();
        ScheduleSessionWrite();
    });
    connect(tab->Document().View().verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { ScheduleSessionWrite(); });
    connect(tab, &DocumentTab::commandStateChanged, this, [this, tab](Command c, bool on) {
        // The menu item and the toolbar button are one action: one assignment sets both.
        if (tab == front_) actions_[CommandIndex(c)]->setEnabled(on);
    });
    // The buttons and the cursor are put right before the message box appears, so that the user
    // does not answer it under a wait cursor.
    connect(tab, &DocumentTab::outOfMemory, this, [this, tab] {
        if (tab == front_) ShowFrontState();
        SetBusy(false);
        dialogs_->MessageBox(EncodeText(TranslatedMessage({MessageId::ErrorOpening, {}})));
    });
    ApplyLayout();
    // A frame of -1 shows none of the tab's pages, which is how documents behind the front one are
    // kept out of sight.
    tab->ShowPages(tab == front_ ? frontFrame_ : -1);
    UpdateDocumentTabs();
    return tab;
}

// Adds a document directly after the front one without showing it: with the first of three in
// front, the new one gets index 1. It starts in the front document's directory and with its cache
// count, and with the chosen font if there is one.
DocumentTab* MainWindow::AddDocumentBehind() {
    auto at = static_cast<size_t>(
        std::find_if(tabs_.begin(), tabs_.end(), [this](auto& t) { return t.get() == front_; }) -
        tabs_.begin());
    DocumentTab* tab = AddDocument(at + 1);
    tab->engine().doc->CurDir = front_->engine().doc->CurDir;
    PrepareDocument(tab);
    return tab;
}

void MainWindow::PrepareDocument(DocumentTab* tab) {
    tab->engine().doc->CacheCount = front_->engine().doc->CacheCount;
    // An empty name means that no font has been chosen, and the view then keeps the one it was
    // made with.
    if (!fontName_.empty()) {
        tab->Document().View().SetBaseFont(QString::fromStdString(fontName_), fontSize_);
        tab->SetDescFont(QString::fromStdString(fontName_), fontSize_);
    }
}

// Brings the row of tabs into step with tabs_: first the number of tabs, then each text by
// position, then the current one. Because all the texts are written again, it does not matter
// which tab is removed when there are too many.
void MainWindow::UpdateDocumentTabs() {
    if (!DocTabs) return;
    // Adding, removing and selecting tabs would emit currentChanged, and its handler would call
    // SwitchTo while the row and tabs_ disagree.
    QSignalBlocker quiet(DocTabs);
    while (DocTabs->count() > static_cast<int>(tabs_.size())) DocTabs->removeTab(0);
    while (DocTabs->count() < static_cast<int>(tabs_.size())) DocTabs->addTab(QString());
    for (size_t i = 0; i < tabs_.size(); ++i) {
        DocTabs->setTabText(static_cast<int>(i), tabs_[i]->TabText());
        if (tabs_[i].get() == front_) DocTabs->setCurrentIndex(static_cast<int>(i));
    }
    // One document looks as if there were no tabs; the row comes with the second.
    bool row = tabs_.size() > 1;
    // isHidden tells what was asked of this widget alone, so the test also works before the window
    // is on screen, when isVisible would be false in any case. The layout is worked out again only
    // when the row comes or goes, as that changes the height left for the pages.
    if (row != !DocTabs->isHidden()) {
        DocTabs->setVisible(row);
        Form_Resize();
    }
}

// Height of the row of document tabs in twips, the unit of the layout, or 0 while it is hidden.
// Form_Resize takes it off the height and ApplyLayout moves the pages down by the same amount.
int MainWindow::TabRowHeight() const {
    return DocTabs && !DocTabs->isHidden() ? ToTwipsY(DocTabs->sizeHint().height()) : 0;
}

// Brings another document to the front. front_ is changed early, because restoring the texts,
// showing the command states and selecting the page all act on the front document. The selected
// page tab stays the same and now shows the new document's page.
void MainWindow::SwitchTo(DocumentTab* tab) {
    if (tab == front_) return;
    // The secondary windows that work on one document's view close with it.
    if (findDialog) delete findDialog.data();
    front_ = tab;
    // There is one library page for the whole window, so it has to be told which document's view
    // it now works with.
    if (library_) library_->SetView(tab->Document().View());
    if (tab->kept) RestoreKept(tab);
    // Texts it let go while behind come back before anything reads them; a file changed
    // since reads the document anew, and its node is shown from the new text.
    const NodeRef shown = tab->engine().doc->ShownNode;
    bool same = true;
    RunCommand([&] { same = RestoreTexts(tab->engine()); });
    // A node is asked for again only if the texts had to be read anew and a node was on show. The
    // name was copied beforehand, since reading the document again can change ShownNode.
    if (!same && !shown.node.empty()) RunCommand([&] { GoToNode(tab->engine(), shown, false); });
    ShowFrontState();
    UpdateDocumentTabs();
    // Runs the page tab's handler although the tab has not changed, so that the page is built if
    // this document does not have it yet, then shown and given the focus.
    TabBar_Click();
    ScheduleSessionWrite();
}

// Lets the texts_ object count what each document holds and then trim it, passing the front
// document separately. If any document is busy nothing is done at all, and the next textsChanged
// signal tries again.
void MainWindow::KeepTextBudget() {
    // Not while a command of any document is under way (a formatter's event loop lets
    // the background's news in): its texts may be in use further down the stack.
    if (InCommand()) return;
    std::vector<Engine*> engines;
    for (auto& t : tabs_) {
        if (t->InCommand() || t->Formatting()) return;
        engines.push_back(&t->engine());
    }
    // All documents are counted before anything is trimmed, so that the trimming works from
    // complete figures.
    for (auto& t : tabs_) texts_.Account(t->engine(), t.get() == front_);
    texts_.Trim(engines, front_ ? &front_->engine() : nullptr);
}

// Removes a document and destroys it. One that is being formatted is only told to stop and is
// closed later by a second call. The only document left is first joined by a fresh one showing the
// Directory, and then goes the usual way, so the window is never without a document.
void MainWindow::CloseDocument(DocumentTab* tab) {
    if (tab && tab->Formatting()) {
        // Its jump is under way further down this thread's stack: the tab goes once the
        // formatter, told to give up, has ended and the jump has returned.
        tab->CancelFormatting();
        // The tab may be gone by the time the delayed call runs, and a QPointer becomes null when
        // its object is destroyed.
        QPointer<DocumentTab> closing(tab);
        connect(
            tab, &DocumentTab::formatting, this,
            [this, closing](bool) {
                // The signal comes while the tab's own code is still running. The zero timer fires
                // only from the event loop, and a second CloseDocument checks again whether
                // formatting has ended. The connection serves once, so a single signal leads to a
                // single close.
                QTimer::singleShot(0, this, [this, closing] {
                    if (closing) CloseDocument(closing);
                });
            },
            Qt::SingleShotConnection);
        return;
    }
    if (tabs_.size() == 1) {
        // The last document closes to the Directory, not the window.
        DocumentTab* fresh = AddDocumentBehind();
        SwitchTo(fresh);
        RunCommand([&] { GoDirectory(fresh->engine()); });
    }
    // Searched for only now, because adding the fresh document above may have moved the vector's
    // contents and made an earlier iterator invalid. A tab that is not in the list is left alone.
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](auto& t) { return t.get() == tab; });
    if (it == tabs_.end()) return;
    // Closing B of A, B, C brings C forward, and closing C brings B. Stepping back is possible
    // because at least two documents exist at this point.
    if (tab == front_) {
        // The next document comes to the front, the previous one after the last.
        auto next = it + 1 != tabs_.end() ? it + 1 : it - 1;
        SwitchTo(next->get());
    }
    // The preferences dialog was given a reference to this document's state, so it must go before
    // the document does.
    if (prefsDialog && prefsFor_ == tab) delete prefsDialog.data();
    // Moving the pointer out leaves a null entry, which the next line finds and erases. The tab
    // has then left tabs_ before it is destroyed, so nothing that runs meanwhile can find it
    // there.
    std::unique_ptr<DocumentTab> closing = std::move(*it);
    tabs_.erase(std::find(tabs_.begin(), tabs_.end(), nullptr));
    // This needs the document itself, so it comes before the reset that destroys it.
    texts_.Forget(*closing->engine().doc);
    closing.reset();
    UpdateDocumentTabs();
    ScheduleSessionWrite();
}

// Follows a link from the front document into a new one, which stays behind. The link is resolved
// against the document it was found in, so both engines are passed. If it leads nowhere, the new
// tab is closed again.
void MainWindow::OpenLinkInNewTab(const LinkMark& link) {
    DocumentTab* from = front_;
    DocumentTab* tab = AddDocumentBehind();
    if (!FollowLinkInto(from->engine(), link, tab->engine())) CloseDocument(tab);
}

void MainWindow::OpenResultInNewTab(int row) {
    DocumentTab* tab = AddDocumentBehind();
    int32_t top = -1;
    if (!library_->OpenResultIn(row, tab->engine(), tab->Document().View(), top)) {
        CloseDocument(tab);
        return;
    }
    // The new document's view is not on show yet, so the position that OpenResultIn gave back in
    // top is handed over for later and not applied here.
    tab->PlaceWhenShown(top);
}

void MainWindow::mnuNewTab_Click() {
    DocumentTab* tab = AddDocumentBehind();
    // The tab is brought forward before it goes to the Directory, because the window takes title
    // and command states only from the front document.
    SwitchTo(tab);
    GoDirectory(tab->engine());
}

void MainWindow::mnuCloseTab_Click() { CloseDocument(front_); }

void MainWindow::mnuOpenInNewTab_Click() {
    // The command can also be triggered without the link menu, and then there may be no link to
    // open.
    if (menuLink_) OpenLinkInNewTab(*menuLink_);
}

// Reads the front document's command states anew. This is needed after a switch because changes in
// documents behind are not passed on to the shared actions when they happen.
void MainWindow::ShowFrontState() {
    for (Command c : {Command::Back, Command::Forward, Command::Directory, Command::Previous,
                      Command::Next, Command::Up}) {
        actions_[CommandIndex(c)]->setEnabled(front_->CanRun(c));
    }
    setWindowTitle(front_->Title());
    search_->ShowState();
}

// Places toolbar, tabs and pages from layout_. The shift for the document tabs is made on a copy:
// written into layout_ itself, it would be added again on each call and the pages would wander
// down the window.
void MainWindow::ApplyLayout() {
    // The row of document tabs, when shown, pushes the page tabs and the pages down.
    MainLayout l = layout_;
    int row = TabRowHeight();
    l.tabBar.top += row;
    l.frame.top += row;
    Toolbar->setGeometry(0, 0, centralWidget()->width(), ToPixelsY(kToolbarHeight));
    // The row of documents takes the place the page tabs have when there is no such row, and their
    // top has been moved down by its height.
    if (row) PlaceInTwips(DocTabs, kTabLeft, kTabTop, layout_.tabBar.width, row);
    Place(TabBar, l.tabBar);
    for (auto& t : tabs_) t->Place(l);
    if (library_) Place(library_, l.frame);
}

// Frames below kDocumentPages belong to the front document and the one equal to it is the library,
// shared by the whole window. The result is null for a page that has not been built yet.
QWidget* MainWindow::FramePage(int frame) const {
    return frame == kDocumentPages ? library_ : front_->Page(frame);
}

// Pages are built the first time they are wanted, and later calls return the existing one.
// Building does not select the page: BringToFront is called again with the frame that was already
// in front.
QWidget* MainWindow::EnsurePage(int frame) {
    if (QWidget* page = FramePage(frame)) return page;
    if (frame < kDocumentPages) {
        front_->EnsurePage(frame);
    } else {
        library_ = new LibraryPage(centralWidget(), *this, front_->Document().View(), libraryFile_);
        library_->setObjectName(QString("Frame%1").arg(frame));
        library_->setAutoFillBackground(true);
        library_->onOpenInNewTab = [this](int row) {
            RunCommand([&] { OpenResultInNewTab(row); });
        };
        connect(library_, &LibraryPage::resultOpened, this, [this](const QString& query) {
            search_->LibraryResultOpened(query.toStdString());
        });
        // The page has just been made and has no place yet, so the layout is applied before it can
        // be shown.
        ApplyLayout();
        library_->setVisible(frontFrame_ == frame);
    }
    // A page built behind the front one stays hidden, and its buttons' access keys follow
    // the front page's rule.
    BringToFront(frontFrame_);
    return FramePage(frame);
}

// This and the next four functions build the page before handing out a reference, so a caller need
// not know whether it has been opened before. The Details page has frame 1 and the library frame
// 5.
DetailsPage& MainWindow::Details() {
    EnsurePage(1);
    return front_->Details();
}
ContentsPage& MainWindow::Contents() {
    EnsurePage(2);
    return front_->Contents();
}
IndexPage& MainWindow::Index() {
    EnsurePage(3);
    return front_->Index();
}
FindPage& MainWindow::Find() {
    EnsurePage(4);
    return front_->Find();
}
LibraryPage& MainWindow::LibraryTab() {
    EnsurePage(5);
    return *library_;
}
// Starts at 1 because the Document page needs no building here: AddDocument uses it as soon as the
// tab exists.
void MainWindow::BuildEveryPage() {
    for (int frame = 1; frame <= kDocumentPages; ++frame) EnsurePage(frame);
}

// Makes one frame the front page, hides all others and then shares out the access keys of their
// buttons. It only changes what is visible. Selecting the tab and moving the focus are left to
// ShowTab.
void MainWindow::BringToFront(int frame) {
    frontFrame_ = frame;
    // Only the front page is shown: the others are hidden, the other documents' pages too.
    if (library_ && frame == kDocumentPages) library_->show();
    for (auto& t : tabs_) t->ShowPages(t.get() == front_ && frame < kDocumentPages ? frame : -1);
    // The library is hidden after the document's page has been shown, just as it is shown before
    // the documents' pages are hidden, so there is no moment without a page.
    if (library_ && frame != kDocumentPages) library_->hide();
    // Only the front page's buttons keep their access keys, and none keeps one that a
    // menu uses.
    QList<QKeySequence> menuKeys;
    for (QAction* m : menuBar()->actions()) menuKeys << QKeySequence::mnemonic(m->text());
    for (int i = 0; i <= kDocumentPages; ++i) {
        QWidget* page = FramePage(i);
        if (!page) continue;
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            // The key is read from the button's text each time, because the shortcut itself may
            // have been cleared by an earlier call. A button marked for F, for example, gets no
            // Alt+F even on the front page, as the File menu uses it.
            QKeySequence key = QKeySequence::mnemonic(b->text());
            bool keep = i == frame && !menuKeys.contains(key);
            b->setShortcut(keep ? key : QKeySequence());
        }
    }
}

// Builds the page if needed and puts the keyboard focus on its main widget. The widgets are found
// by object name, so renaming one in its page must be matched here. When none is found, the focus
// stays where it is.
void MainWindow::FocusPage(int frame) {
    EnsurePage(frame);
    // Each page gives the focus to where its work is done.
    QWidget* target = nullptr;
    switch (frame) {
        case 0:
            target = &front_->Document().View();
            break;
        case 1:
            target = front_->Page(1)->findChild<QWidget*>("txtDesc");
            break;
        case 2:
            target = front_->Page(2)->findChild<QTreeWidget*>("TreeView");
            break;
        case 3:
            target = front_->Page(3)->findChild<QLineEdit*>("txtSearchIndex");
            break;
        case 4:
            target = front_->Page(4)->findChild<QLineEdit*>("txtFind");
            break;
        case 5:
            library_->FocusSearch();
            return;
        default:
            break;
    }
    if (!target) return;
    if (frame == 0) {
        front_->Document().View().SetFocus();
    } else {
        target->setFocus(Qt::OtherFocusReason);
    }
}

// Setting the index a QTabWidget already has emits nothing, so for the current tab the focus is
// set directly. For another tab, the signal leads through TabBar_Click to ShowTab, which sets the
// focus itself.
void MainWindow::SelectTab(int index) {
    if (index == TabBar->currentIndex()) {
        FocusPage(index);
    } else {
        TabBar->setCurrentIndex(index);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A tab's access key that a menu also uses opens the menu: Alt+F is the File menu,
    // never the Find tab. The tab gives the key up for good.
    if (watched == TabBar->tabBar() && event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        for (QAction* m : menuBar()->actions()) {
            // Menus that are hidden, as Utilities is, and entries that open no menu do not claim
            // the key, so the tab keeps it.
            if (!m->isVisible() || !m->menu() || QKeySequence::mnemonic(m->text()) != se->key())
                continue;
            // From now on the menu alone answers this key. Returning true below keeps the tab bar
            // from also acting on the present key press.
            TabBar->tabBar()->setShortcutEnabled(se->shortcutId(), false);
            menuBar()->setActiveAction(m);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs a command just as its menu item would, by triggering the same action, and does nothing
// while that action is disabled.
void MainWindow::Run(Command c) {
    QAction* a = actions_[CommandIndex(c)];
    if (a->isEnabled()) a->trigger();
}

// Tells whether a key now belongs to a command. Keys of disabled commands do not count. Each entry
// of actions_ is used without a check, so every command must have its action before this is
// called.
bool MainWindow::IsCommandKey(const QKeySequence& key) const {
    for (QAction* a : actions_) {
        if (a->isEnabled() && a->shortcuts().contains(key)) return true;
    }
    return false;
}

QString MainWindow::StatusText() const { return statusBar()->currentMessage(); }

// Shown without a time limit, so the text stays until another message or a clear replaces it.
void MainWindow::StatusMessage(const QString& text) { statusBar()->showMessage(text); }

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
    ScheduleSessionWrite();  // the session keeps the window's frame
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The later calls cost next to nothing: FitToFrame returns at once while the frame is still
    // unknown or has the size it has already allowed for.
    FitToFrame();
    // A window manager tells the frame when it has drawn it, some time after the window
    // shows; until then the size asked for waits.
    for (int ms : {0, 50, 200, 500, 1000, 2000})
        QTimer::singleShot(ms, this, [this] { FitToFrame(); });
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitToFrame();
    ScheduleSessionWrite();
}

// Corrects the sizes once the window manager's frame is known, as the stored and smallest sizes
// include it while Qt's resize does not. It is called repeatedly but acts only when the frame's
// size is new, and the wanted size and the centring are each used up the first time.
void MainWindow::FitToFrame() {
    if (!isVisible()) return;
    // What the frame adds: 810 by 640 outside and 800 by 600 inside gives 10 by 40. Nothing added
    // is taken to mean that the frame has not been drawn yet.
    QSize extra = frameGeometry().size() - geometry().size();
    if (extra.isNull() || extra == fittedFrame_) return;
    fittedFrame_ = extra;
    // The minimum and the stored size are outer sizes, frame included.
    setMinimumSize(QSize(ToPixelsX(kMinOuterWidth), ToPixelsY(kMinOuterHeight)) - extra);
    // A wanted outer size of 900 by 700 with a frame of 10 by 40 becomes an inner size of 890 by
    // 660. The value is then made invalid, so that a later frame change does not undo the user's
    // own resizing.
    if (desiredOuter_.isValid()) {
        // The position is remembered and set again after the resize, so that the window stays
        // where it was.
        QPoint at = pos();
        resize(desiredOuter_ - extra);
        move(at);
        desiredOuter_ = QSize();
    }
    if (centreOnFrame_) {
        centreOnFrame_ = false;
        QScreen* s = screen();
        if (!s) return;
        QRect avail = s->availableGeometry();
        // Within 90% of the screen, frame included.
        QSize most(avail.width() * 9 / 10, avail.height() * 9 / 10);
        // How far the window exceeds the limit, never below zero in either direction. With 1920 by
        // 1080 available the limit is 1728 by 972, and an outer size of 1800 by 900 gives 72 by 0,
        // so only the width shrinks.
        QSize over = (frameGeometry().size() - most).expandedTo(QSize(0, 0));
        if (!over.isNull()) resize(size() - over);
        // Measured again because the resize may have changed it, and the centring needs the size
        // the window has now.
        QSize outer = frameGeometry().size();
        move(avail.x() + (avail.width() - outer.width()) / 2,
             avail.y() + (avail.height() - outer.height()) / 2);
    }
}

// Holds the window to its smallest outer size, then works out the layout in twips and applies it.
// It runs on each resize and also when the row of document tabs comes or goes.
void MainWindow::Form_Resize() {
    if (isMinimized() || inResize_) return;
    // Outer size: the frame the window manager draws is part of it.
    QSize frameExtra = frameGeometry().size() - geometry().size();
    int outerW = ToTwipsX(width() + frameExtra.width());
    int outerH = ToTwipsY(height() + frameExtra.height());
    if (outerW < kMinOuterWidth || outerH < kMinOuterHeight) {
        // The resize call can come straight back here through resizeEvent. The flag makes that
        // inner call return at once, and this one goes on with the corrected size.
        inResize_ = true;
        resize(
            outerW < kMinOuterWidth ? ToPixelsX(kMinOuterWidth) - frameExtra.width() : width(),
            outerH < kMinOuterHeight ? ToPixelsY(kMinOuterHeight) - frameExtra.height() : height());
        inResize_ = false;
    }
    // The layout is computed as if the row of document tabs did not exist, with its height taken
    // off beforehand. ApplyLayout then moves everything down by that height, so the bottom edge
    // still fits.
    SizeTabBar(layout_, ToTwipsX(centralWidget()->width()),
               ToTwipsY(centralWidget()->height()) - TabRowHeight());
    if (isMinimized()) return;
    ResizeAll(layout_);
    ApplyLayout();
}

// Counts from 1 while frames count from 0: the Document page is 1 here and frame 0, the library 6
// and frame 5.
int MainWindow::SelectedTab() const { return TabBar->currentIndex() + 1; }

void MainWindow::TabBar_Click() {
    RunCommand([this] { ShowTab(); });
}

// Shows the page of the selected tab. The page has to exist before the document is told of the
// selection, and it is on show before it receives the focus.
void MainWindow::ShowTab() {
    int n = SelectedTab();
    EnsurePage(n - 1);
    front_->PageSelected(n);
    BringToFront(n - 1);
    // Told on every change of tab, so the library page also learns when it is left.
    if (library_) library_->SetShowing(n == 6);
    FocusPage(n - 1);
}

void MainWindow::ShowDoc() {
    BringToFront(0);
    // Selecting a tab in code runs the tab handler as a click would, also when it is current.
    if (TabBar->currentIndex() != 0) {
        // The change of index emits currentChanged, which reaches TabBar_Click by itself. In the
        // other branch nothing would be emitted, hence the direct call.
        TabBar->setCurrentIndex(0);
    } else {
        TabBar_Click();
    }
    front_->Document().View().SetFocus();
}

// Qt keeps override cursors on a stack, so each one set must be taken off exactly once. Ignoring a
// repeated value ensures that: two calls with true set one cursor, and a single call with false
// removes it.
void MainWindow::SetBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindow::OutOfMemory() {
    // A command of the window ran out of memory: the front document goes, as when one of
    // its pages' commands did.
    front_->DropDocument();
    // Called after the document has been dropped, so that title and buttons show what is left and
    // not what was lost.
    ShowFrontState();
    SetBusy(false);
    dialogs_->MessageBox(EncodeText(TranslatedMessage({MessageId::ErrorOpening, {}})));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A page being formatted holds its tab until its formatter, told to give up, has
    // ended: the window closes then.
    bool formatting = false;
    for (auto& t : tabs_) {
        if (t->Formatting()) {
            // Every document is asked to stop, not just the first one found, so the attempts that
            // follow wait for all of them together.
            t->CancelFormatting();
            formatting = true;
        }
    }
    if (formatting) {
        event->ignore();
        // Tries again shortly afterwards and comes back through this function, as often as it
        // takes for the last formatter to end.
        QTimer::singleShot(20, this, &QWidget::close);
        return;
    }
    // Reached only when nothing holds the window any more, so the closing work is not done for an
    // attempt that was put off.
    Form_Unload();
    event->accept();
}

void MainWindow::mnuOpen_Click() {
    std::string fileName;
    if (!common_->ShowOpen(engine().doc->CurDir, InfoFilter(), fileName)) return;  // cancelled
    OpenPath(fileName);
}

// Opens a manual page or an Info file by path in the front document and updates the list of recent
// files. A file that opened is added, and one that did not is taken off the list.
void MainWindow::OpenPath(const std::string& path) {
    // A page file ("ls.1.gz") is formatted as the man page it is; an Info file may have a
    // name like it ("coreutils.1"): what the file holds decides.
    if (LooksLikeManFile(path) && !LooksLikeInfoFile(path)) {
        // An absolute path is used as it is, and any other gets a prefix: "ls.1" becomes
        // "man:ls.1".
        const std::string page = !path.empty() && path[0] == '/' ? path : "man:" + path;
        if (GoToNode(engine(), NodeRef::InFile(page, ""), true)) {
            AddRecentFile(settings_, path);
        } else {
            RemoveRecentFile(settings_, path);
        }
        FillRecentMenu();
        return;
    }
    OpenDocument(engine(), path);
    // The loader has told why a file did not open; one that cannot leaves the list.
    const DocumentState& d = *engine().doc;
    // Success is read from the document's state: the directory and the file name put together must
    // spell the path asked for. "/a/" and "b.info", for example, match "/a/b.info".
    if (d.CurDir + d.DocumentFile() == path) {
        AddRecentFile(settings_, path);
    } else {
        RemoveRecentFile(settings_, path);
    }
    FillRecentMenu();
}

void MainWindow::FillRecentMenu() {
    // The entry being chosen may be among the old ones: they go once its signal is over.
    for (QAction* old : mnuRecent->actions()) {
        mnuRecent->removeAction(old);
        old->deleteLater();
    }
    const std::vector<std::string> files = RecentFiles(settings_);
    for (size_t i = 0; i < files.size(); ++i) {
        // "&1" to "&9", then "1&0", as desktops number such lists.
        QString number = i < 9 ? QString("&%1").arg(i + 1) : QString("1&0");
        QAction* a = mnuRecent->addAction(number + " " + QFile::decodeName(files[i].c_str()));
        a->setObjectName(QString("mnuRecent%1").arg(i + 1));
        // The path is copied into the handler, because the list it comes from is gone when this
        // function returns.
        connect(a, &QAction::triggered, this,
                [this, path = files[i]] { RunCommand([&] { OpenPath(path); }); });
    }
    mnuRecent->setEnabled(!files.empty());
}

void MainWindow::mnuCD_Click() {
    std::string answer =
        dialogs_->InputBox(EncodeText(tr("Enter new directory")), engine().doc->CurDir);
    // An empty answer leaves the directory as it is.
    if (!answer.empty()) SetCurDir(*engine().doc, answer);
}

// Asks the user to choose or type a name, and returns it in the front document's coding so that it
// can be used with the names in that document. Callers take an empty result as a cancelled
// question and do nothing.
std::string MainWindow::AskFor(const QString& prompt, const QStringList& choices, bool withManuals,
                               const std::string& offered, const NodeLister& nodesOf) {
    // A window whose questions the caller answers (tests) asks through its dialogs.
    if (!ask_ && !ownDialogs_) return dialogs_->InputBox(prompt.toStdString(), offered);
    QStringList manuals;
    if (withManuals) manuals = ManualChoices();
    QString answer = Ask(this, prompt, choices, manuals, ask_, Shown(offered), nodesOf);
    activateWindow();  // the keys that follow are for the window again
    return EncodeText(answer, engine().doc->Coding);
}

QStringList MainWindow::ManualChoices() const {
    QStringList out;
    for (const InstalledManual& m :
         ManualsOnPath(front_->engine().infoPath, [](const std::string&) { return false; })) {
        // Written with brackets because that is the form in which the jump takes another manual's
        // name: "emacs" is offered as "(emacs)".
        out << "(" + DecodeText(m.name) + ")";
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

void MainWindow::mnuJump_Click() {
    // The rest of the document is loaded first, so that the list offers all of its nodes and
    // anchors.
    FinishLoad(engine());
    const DocumentState& d = *engine().doc;
    QStringList names;
    for (int i = 0; i <= d.LastNode && !d.CurFile.empty(); ++i) names << Shown(d.NodeNames(i));
    for (const Anchor& a : d.Anchors) names << Shown(a.name);
    names.removeDuplicates();
    // After "(manual)" the names are that manual's, read when first asked for.
    auto nodesOf = [this](const QString& manual) {
        QStringList out;
        for (const std::string& n :
             ManualNodeNames(engine(), EncodeText(manual, engine().doc->Coding)))
            out << Shown(n);
        out.removeDuplicates();
        return out;
    };
    std::string answer = AskFor(tr("Enter name of node to jump to."), names, true, {}, nodesOf);
    if (answer.empty()) return;
    // A name that is no node here is looked up as a manual, a Directory entry or an
    // indexed entry; when none knows it, the jump tells that the node was not found.
    if (answer[0] != '(' && !names.contains(Shown(answer))) {
        if (std::optional<NamedPlace> p = NameFinder(engine(), libraryFile_).Find(answer)) {
            GoToPlace(engine(), *p);
            return;
        }
    }
    // Reached by names in brackets, by names on the list, and by names that the finder does not
    // know either.
    GoToNode(engine(), answer, true);
}

// Lets the user pick one of the node's links of the given kind by its text. labels and marks run
// side by side: a link is added to both or to neither, so labels[i] always names marks[i]. When
// two links have the same text, the first one is used.
void MainWindow::FollowNamedLink(LinkKind kind, const QString& prompt) {
    const DocumentState& d = *engine().doc;
    QStringList labels;
    std::vector<const LinkMark*> marks;
    for (const LinkMark& m : d.NodeLinks) {
        if (m.kind != kind || !m.target) continue;
        QString label = Shown(NormalizeTarget(
            d.NodeText.substr(static_cast<size_t>(m.offset), static_cast<size_t>(m.length))));
        if (labels.contains(label)) continue;
        labels << label;
        marks.push_back(&m);
    }
    if (labels.isEmpty()) {
        StatusMessage(kind == LinkKind::Menu ? tr("No menu in this node.")
                                             : tr("No cross-references in this node."));
        return;
    }
    std::string answer = AskFor(prompt, labels);
    if (answer.empty()) return;
    QString shown = Shown(answer);
    for (size_t i = 0; i < marks.size(); ++i) {
        if (labels[static_cast<int>(i)] == shown) {
            GoToNode(engine(), *marks[i]->target, true);
            // Returns at once because the jump may replace the node's links, and marks points into
            // them.
            return;
        }
    }
    // Not one of them: a node name typed in full is jumped to, as Jump to node would.
    GoToNode(engine(), answer, true);
}

void MainWindow::mnuMenuEntry_Click() { FollowNamedLink(LinkKind::Menu, tr("Menu item:")); }
void MainWindow::mnuCrossRef_Click() {
    FollowNamedLink(LinkKind::Note, tr("Follow cross-reference:"));
}

// Asks for an index entry and shows the first match. The entries are read once for each lookup
// state and kept there, as is the list of matches, so that mnuNextIndexMatch_Click can go on from
// the same place in this document.
void MainWindow::mnuIndexLookup_Click() {
    if (engine().doc->CurFile.empty()) return;
    DocumentTab::IndexLookup& look = front_->lookup;
    if (!look.read) {
        SetBusy(true);
        look.entries = ReadIndexEntries(engine());
        look.read = true;
        SetBusy(false);
    }
    if (look.entries.empty()) {
        StatusMessage(tr("No indices found."));
        return;
    }
    QStringList texts;
    for (const IndexItem& en : look.entries) texts << Shown(en.text);
    texts.removeDuplicates();
    std::string answer = AskFor(tr("Index entry:"), texts);
    if (answer.empty()) return;
    look.text = answer;
    // The matches are positions in look.entries and not copies, so the two lists belong together.
    look.matches = MatchIndexEntries(look.entries, answer);
    look.at = 0;
    ShowIndexMatch();
}

void MainWindow::mnuNextIndexMatch_Click() {
    DocumentTab::IndexLookup& look = front_->lookup;
    if (look.matches.empty()) {
        StatusMessage(tr("No previous index search."));
        return;
    }
    // Stops at the last match and does not wrap: with three matches and at = 2, 2 + 1 >= 3 ends
    // here. at is left alone, so asking again gives the same message.
    if (look.at + 1 >= look.matches.size()) {
        StatusMessage(tr("No more index entries for '%1'.").arg(Shown(look.text)));
        return;
    }
    ++look.at;
    ShowIndexMatch();
}

void MainWindow::ShowIndexMatch() {
    const DocumentTab::IndexLookup& look = front_->lookup;
    if (look.matches.empty()) {
        StatusMessage(tr("No index entries for '%1'.").arg(Shown(look.text)));
        return;
    }
    const IndexItem& en = look.entries[look.matches[look.at]];
    // The jump comes before the message, so that anything it writes in the status bar does not
    // cover the match count. For the first of four matches the message says "1 of 4".
    GoToIndexEntry(engine(), en);
    StatusMessage(tr("Found '%1' in %2 (%3 of %4)")
                      .arg(Shown(en.text), Shown(en.index))
                      .arg(look.at + 1)
                      .arg(look.matches.size()));
}

void MainWindow::mnuRunByName_Click() {
    const QAction* self = actions_[CommandIndex(Command::RunByName)];
    std::vector<NamedCommand> commands =
        NamedCommands(*menuBar(), std::vector<QAction*>(actions_.begin(), actions_.end()));
    QStringList names;
    for (const NamedCommand& c : commands) {
        // This command leaves itself out of the list, and further down it is also refused when its
        // name is typed in full.
        if (c.action != self) names << c.name;
    }
    std::string answer = AskFor(tr("Command:"), names);
    if (answer.empty()) return;
    QString name = Shown(answer);
    QAction* a = CommandNamed(commands, name);
    if (!a || a == self) {
        // Collects the names that begin with what was typed, in either case, to help with an
        // unclear answer. The text is escaped so that a dot or a star in it stands for itself.
        QStringList begun = names.filter(QRegularExpression(
            "^" + QRegularExpression::escape(name), QRegularExpression::CaseInsensitiveOption));
        StatusMessage(begun.size() > 1
                          ? tr("'%1' begins several commands: %2.").arg(name, begun.join(", "))
                          : tr("No command is named '%1'.").arg(name));
        return;
    }
    // Triggering a disabled action does nothing, so the user is told why nothing happens.
    if (!a->isEnabled()) {
        StatusMessage(tr("'%1' cannot be run now.").arg(CommandTitle(a->text())));
        return;
    }
    a->trigger();
}

void MainWindow::SetIndexEntries(bool entries) {
    indexEntries_ = entries;
    SetValue(settings_, "index", "list", entries ? "entries" : "nodes");
    for (auto& t : tabs_) {
        // Only documents whose Index page exists are changed here. The others get the setting from
        // onIndexBuilt when theirs is built.
        if (t->Page(3)) t->Index().ShowEntries(entries);
    }
}

void MainWindow::mnuKeys_Click() {
    if (keysDialog) return;
    keysDialog = new KeysDialog(this, KeysPageText(*this));
    keysDialog->Form_Load();
}

// The secondary windows open once each.
void MainWindow::mnuPrefs_Click() {
    if (prefsDialog) return;  // opened once
    prefsFor_ = front_;       // it changes this document's directory
    prefsDialog = new PrefsDialog(this, settings_, *engine().doc, *common_,
                                  [this](const std::string& name, int16_t size) {
                                      RunCommand([&] { ApplyFont(name, size); });
                                  });
    // The View menu's own setter: the same setting, the same palette, its items in step.
    prefsDialog->SetThemeChoice(theme_, [this](ThemeName name) { SetTheme(name); });
    prefsDialog->Form_Load();
}

void MainWindow::mnuFind_Click() {
    if (findDialog) return;
    // The dialog works on this one view, which is why SwitchTo closes it when another document
    // comes forward.
    findDialog = new FindDialog(this, front_->Document().View());
    connect(findDialog, &FindDialog::searched, this, [this](const QString& text, bool matchCase) {
        // The text is turned into the coding of the view that was searched and passed on, so that
        // the window's search commands know of it.
        search_->FoundInNode(EncodeText(text, front_->Document().View().Coding()), matchCase);
    });
    findDialog->Form_Load();
}

void MainWindow::mnuLibrary_Click() {
    if (TabBar->currentIndex() != 5) {
        TabBar->setCurrentIndex(5);  // the page takes the focus as it comes to the front
    } else {
        // The tab is already current, so selecting it again would emit nothing and the focus has
        // to be set here.
        LibraryTab().FocusSearch();
    }
}

QMenu* MainWindow::ContextMenu(const std::string& address) {
    // Keeps the address for the command that copies it, which runs after the menu has been shown.
    // An empty address means the click was not on a web or mail link, and the plain Edit menu is
    // used.
    linkAddress_ = address;
    return address.empty() ? mnuEdit : mnuLink;
}

void MainWindow::mnuAbout_Click() {
    if (aboutDialog) return;
    aboutDialog = new AboutDialog(this);
    aboutDialog->Form_Load();
}

}  // namespace quillet
