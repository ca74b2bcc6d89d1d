// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/icons/painted_icons.h"
#include "app/name_finder.h"
#include "app/pages/contents_page.h"
#include "app/pages/details_page.h"
#include "app/pages/document_page.h"
#include "app/pages/find_page.h"
#include "app/pages/index_page.h"
#include "app/pages/library_page.h"
#include "app/place.h"
#include "app/reader_keys.h"
#include "core/info_path.h"
#include "core/link_targets.h"
#include "core/manual_nodes.h"
#include "core/node_jump.h"
#include "core/open_commands.h"
#include "nav/history.h"
#include "nav/reading_order.h"
#include "platform/file_access.h"
#include "platform/main_surface.h"
#include "platform/qt/plain_text.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"

namespace quillet {

// What the engine tells the window, and the enabling operations of its commands.
class MainWindow::EngineLink : public MainSurface, public CommandStates {
  public:
    explicit EngineLink(MainWindow& w) : w_(w) {}

    void LoadingStarted() override {
        w_.document_->HideBox();
        w_.SetBusy(true);
    }
    void LoadingEnded() override {
        w_.document_->ShowBox();
        w_.SetBusy(false);
    }
    void DocumentCleared() override {
        if (w_.find_) w_.find_->ClearFind(w_.SelectedTab() == 5);
        w_.indexRead_ = false;
        w_.indexEntries_.clear();
        w_.indexMatches_.clear();
    }
    void FileLoaded() override {
        // The page showing is rebuilt at once; the others when next selected.
        int tab = w_.SelectedTab();
        if (tab == 3) w_.Contents().GenTree();
        if (tab == 4) w_.Index().GenIndex();
    }
    void NodeShown(const std::string& name) override {
        w_.setWindowTitle(PlainTitle("Quillet - " + w_.Shown(name)));
        // The reader goes on reading where the node is shown.
        if (w_.frontFrame_ == 0) w_.document_->View().SetFocus();
    }
    void ShowFileDetails(const std::string& path, const std::string& modified) override {
        w_.ShowFileDetails(DecodeText(path), DecodeText(modified));
    }
    void ShowPreamble(const std::string& text) override { w_.ShowPreamble(w_.Shown(text)); }
    void OpenAddress(const std::string& address) override { w_.desktop_->OpenAddress(address); }

    void SetBack(bool on) override { Enable("mnuBack", on); }
    void SetForward(bool on) override { Enable("mnuForward", on); }
    void SetDir(bool on) override { Enable("mnuDirNode", on); }
    void SetPrevious(bool on) override { Enable("mnuPrevious", on); }
    void SetNext(bool on) override { Enable("mnuNext", on); }
    void SetUp(bool on) override { Enable("mnuUp", on); }

  private:
    // The menu item and the toolbar button are one action: one assignment sets both.
    void Enable(const char* name, bool on) { w_.actions_[name]->setEnabled(on); }
    MainWindow& w_;
};

MainWindow::MainWindow(MainWindowOptions options) {
    setObjectName("frmMain");
    setWindowTitle("Quillet");
    if (options.dialogs) {
        dialogs_ = options.dialogs;
    } else {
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

    auto* central = new QWidget(this);
    setCentralWidget(central);
    BuildMenus();
    BuildToolbar();
    BuildPages();

    link_ = std::make_unique<EngineLink>(*this);
    engine_ = std::make_unique<Engine>(options.files ? *options.files : Disk(), *dialogs_, *link_,
                                       document_->View(), *link_);
    engine_->infoPath = options.infoPath ? *options.infoPath : InfoPathFolders();
    readerKeys_ = new ReaderKeys(*this, document_->View());
    TabBar->tabBar()->installEventFilter(this);
    statusBar()->setObjectName("StatusBar");

    // Design size, and the smallest the window may become.
    resize(ToPixelsX(kDesignWidth), ToPixelsY(kDesignHeight));
    setMinimumSize(ToPixelsX(kMinOuterWidth), ToPixelsY(kMinOuterHeight));
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::AddAction(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    actions_[name] = a;
    return a;
}

void MainWindow::BuildMenus() {
    auto on = [this](QAction* a, auto&& handler) {
        connect(a, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
    };
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    on(AddAction(file, "mnuOpen", "&Open ..."), [this] { mnuOpen_Click(); });
    on(AddAction(file, "mnuCD", "Change &Directory ..."), [this] { mnuCD_Click(); });
    file->addSeparator();
    on(AddAction(file, "mnuPrefs", "&Preferences ..."), [this] { mnuPrefs_Click(); });
    file->addSeparator();
    on(AddAction(file, "mnuQuit", "E&xit"), [this] { close(); });

    mnuEdit = menuBar()->addMenu("&Edit");
    mnuEdit->setObjectName("mnuEdit");
    AddAction(mnuEdit, "mnuCut", "Cu&t")->setEnabled(false);
    on(AddAction(mnuEdit, "mnuCopy", "&Copy"), [this] { mnuCopy_Click(); });
    AddAction(mnuEdit, "mnuPaste", "&Paste")->setEnabled(false);
    AddAction(mnuEdit, "mnuDelete", "&Delete")->setEnabled(false);
    mnuEdit->addSeparator();
    on(AddAction(mnuEdit, "mnuSelectAll", "Select &All"), [this] { mnuSelectAll_Click(); });
    mnuEdit->addSeparator();
    on(AddAction(mnuEdit, "mnuFind", "&Find in node ..."), [this] { mnuFind_Click(); });

    // Not in the menu bar: shown by a right click on a web or mail link.
    mnuLink = new QMenu(this);
    mnuLink->setObjectName("mnuLink");
    on(AddAction(mnuLink, "mnuCopyLink", "Copy Link Address"), [this] { mnuCopyLink_Click(); });
    mnuLink->addSeparator();
    mnuLink->addActions(mnuEdit->actions());

    QMenu* go = menuBar()->addMenu("&Go");
    go->setObjectName("mnuGo");
    on(AddAction(go, "mnuBack", "&Back"), [this] { GoBack(*engine_); });
    on(AddAction(go, "mnuForward", "&Forward"), [this] { GoForward(*engine_); });
    on(AddAction(go, "mnuDirNode", "&Directory"), [this] { GoDirectory(*engine_); });
    go->addSeparator();
    on(AddAction(go, "mnuPrevious", "&Previous"), [this] { GoPrevious(*engine_); });
    on(AddAction(go, "mnuNext", "&Next"), [this] { GoNext(*engine_); });
    on(AddAction(go, "mnuUp", "&Up"), [this] { GoUp(*engine_); });
    go->addSeparator();
    on(AddAction(go, "mnuJump", "&Jump to node ..."), [this] { mnuJump_Click(); });
    on(AddAction(go, "mnuLibrary", "Search the &Library ..."), [this] { mnuLibrary_Click(); });
    actions_["mnuLibrary"]->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::CTRL | Qt::Key_6)});
    for (const char* n : {"mnuBack", "mnuForward", "mnuPrevious", "mnuNext", "mnuUp"}) {
        actions_[n]->setEnabled(false);
    }
    // The keys a desktop reader expects for the commands used most.
    actions_["mnuOpen"]->setShortcut(QKeySequence::Open);
    actions_["mnuQuit"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    actions_["mnuBack"]->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    actions_["mnuForward"]->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    actions_["mnuFind"]->setShortcut(QKeySequence::Find);
    actions_["mnuCopy"]->setShortcut(QKeySequence::Copy);
    actions_["mnuSelectAll"]->setShortcut(QKeySequence::SelectAll);

    // Commands the document view's single keys run; they belong to the window, so that
    // they have their states and run the same procedures as the menus.
    auto command = [this, &on](const char* name, const char* caption, auto&& handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        actions_[name] = a;
        addAction(a);
        on(a, handler);
        return a;
    };
    command("mnuTop", "Top node", [this] { GoTop(*engine_); });
    command("mnuNextInOrder", "Next node in reading order", [this] { GoNextInOrder(*engine_); });
    command("mnuPrevInOrder", "Previous node in reading order",
            [this] { GoPrevInOrder(*engine_); });
    command("mnuFirstNode", "First node", [this] { GoFirstNode(*engine_); });
    command("mnuLastNode", "Last node", [this] { GoLastNode(*engine_); });
    command("mnuMenuEntry", "Menu entry ...", [this] { mnuMenuEntry_Click(); });
    command("mnuCrossRef", "Cross-reference ...", [this] { mnuCrossRef_Click(); });
    command("mnuIndexLookup", "Look up in the index ...", [this] { mnuIndexLookup_Click(); });
    command("mnuNextIndexMatch", "Next index match", [this] { mnuNextIndexMatch_Click(); });
    command("mnuSearch", "Search ...", [this] { mnuSearch_Click(); });
    // The pages: Ctrl+1 to Ctrl+5 (Ctrl+6 is the library's search), and the next and
    // previous one.
    for (int i = 0; i < 5; ++i) {
        QAction* a =
            command(qPrintable(QString("cmdTab%1").arg(i + 1)), "", [this, i] { SelectTab(i); });
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    }
    command("cmdNextTab", "", [this] {
        SelectTab((TabBar->currentIndex() + 1) % TabBar->count());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    command("cmdPrevTab", "", [this] {
        SelectTab((TabBar->currentIndex() + TabBar->count() - 1) % TabBar->count());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));

    QMenu* utils = menuBar()->addMenu("&Utilities");
    utils->setObjectName("mnuUtils");
    on(AddAction(utils, "mnuOpenPlain", "Open plain &Text file"), [this] { mnuOpenPlain_Click(); });
    on(AddAction(utils, "mnuAsc", "&Ascii value"), [this] { mnuAsc_Click(); });
    on(AddAction(utils, "mnuCharNum", "&Character number"), [this] { mnuCharNum_Click(); });
    utils->menuAction()->setVisible(false);  // never shown

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    on(AddAction(help, "mnuKeys", "&Keys"), [this] { mnuKeys_Click(); });
    actions_["mnuKeys"]->setShortcut(QKeySequence(Qt::Key_F1));
    on(AddAction(help, "mnuAbout", "&About Quillet ..."), [this] { mnuAbout_Click(); });
}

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
        const char* action;
        const char* key;
        const char* image;
        const char* tip;
    } const defs[] = {
        {"mnuBack", "back", "back", "Move backward in history"},
        {"mnuForward", "forward", "forward", "Move forward in history"},
        {"mnuDirNode", "directory", "home", "Move to main node"},
        {nullptr, "sep1", nullptr, nullptr},
        {"mnuPrevious", "previous", "previous", "Move to previous node"},
        {"mnuNext", "next", "next", "Move to next node"},
        {"mnuUp", "up", "up", "Move up one level of nodes"},
    };
    int index = 1;
    for (const Button& b : defs) {
        QAction* a = nullptr;
        if (!b.action) {
            a = Toolbar->addSeparator();
            a->setObjectName(QString("button_") + b.key);
        } else {
            a = actions_[b.action];
            a->setIcon(imlToolbar[b.image]);
            a->setIconVisibleInMenu(false);
            a->setToolTip(b.tip);
            Toolbar->addAction(a);
            if (QWidget* button = Toolbar->widgetForAction(a))
                button->setObjectName(QString("button_") + b.key);
        }
        buttons_[static_cast<size_t>(index++)] = a;
    }
}

void MainWindow::BuildPages() {
    QWidget* central = centralWidget();
    TabBar = new QTabWidget(central);
    TabBar->setObjectName("TabBar");
    struct Tab {
        const char* caption;
        const char* key;
        const char* tip;
    } const tabs[] = {
        {"&Document", "doc", "View document"},
        {"D&etails", "details", "Information on current document"},
        {"&Contents", "contents", "View node hierarchy"},
        {"&Index", "index", "View list of nodes"},
        {"&Find", "find", "Search for words in file"},
        {"&Library", "library", "Search every installed manual"},
    };
    for (const Tab& t : tabs) {
        auto* tab = new QWidget(TabBar);
        tab->setObjectName(t.key);
        int i = TabBar->addTab(tab, t.caption);
        TabBar->setTabToolTip(i, t.tip);
    }
    document_ = new DocumentPage(central, *this);
    Frame = {document_, nullptr, nullptr, nullptr, nullptr, nullptr};
    document_->setObjectName("Frame0");
    document_->setAutoFillBackground(true);
    document_->onEditMenu = [this](QPoint global, const std::string& address) {
        ContextMenu(address)->popup(global);
    };

    connect(TabBar, &QTabWidget::currentChanged, this, [this] { TabBar_Click(); });
    ApplyLayout();
    BringToFront(0);
}

void MainWindow::ApplyLayout() {
    const MainLayout& l = layout_;
    Toolbar->setGeometry(0, 0, centralWidget()->width(), ToPixelsY(kToolbarHeight));
    Place(TabBar, l.tabBar);
    for (QWidget* f : Frame) {
        if (f) Place(f, l.frame);
    }
    document_->Place(l);
    if (details_) details_->Place(l);
    if (contents_) contents_->Place(l);
    if (index_) index_->Place(l);
    if (find_) find_->Place(l);
}

QWidget* MainWindow::EnsurePage(int frame) {
    const size_t i = static_cast<size_t>(frame);
    if (Frame[i]) return Frame[i];
    QWidget* central = centralWidget();
    switch (frame) {
        case 1:
            Frame[i] = details_ = new DetailsPage(central);
            if (detailsShown_.told)
                details_->ShowFileDetails(detailsShown_.path, detailsShown_.modified);
            details_->ShowPreamble(detailsShown_.preamble);
            if (!detailsShown_.fontFamily.isEmpty())
                details_->SetDescFont(detailsShown_.fontFamily, detailsShown_.fontPoints);
            detailsShown_ = DetailsShown();  // from now on the page keeps its own
            break;
        case 2:
            Frame[i] = contents_ = new ContentsPage(central, *this);
            break;
        case 3:
            Frame[i] = index_ = new IndexPage(central, *this);
            break;
        case 4:
            Frame[i] = find_ = new FindPage(central, *this);
            break;
        case 5:
            Frame[i] = library_ = new LibraryPage(central, *this, document_->View(), libraryFile_);
            break;
        default:
            return Frame[i];
    }
    QWidget* page = Frame[i];
    page->setObjectName(QString("Frame%1").arg(frame));
    page->setAutoFillBackground(true);
    Place(page, layout_.frame);
    if (details_ == page) details_->Place(layout_);
    if (contents_ == page) contents_->Place(layout_);
    if (index_ == page) index_->Place(layout_);
    if (find_ == page) find_->Place(layout_);
    page->show();
    // A page built behind the front one stays behind it, and its buttons' access keys
    // follow the front page's rule.
    BringToFront(frontFrame_);
    return page;
}

DetailsPage& MainWindow::Details() {
    EnsurePage(1);
    return *details_;
}
// Until the Details page is built, what it would show is kept for it.
void MainWindow::ShowFileDetails(const QString& path, const QString& modified) {
    if (details_) {
        details_->ShowFileDetails(path, modified);
        return;
    }
    detailsShown_.path = path;
    detailsShown_.modified = modified;
    detailsShown_.told = true;
}
void MainWindow::ShowPreamble(const QString& text) {
    if (details_) {
        details_->ShowPreamble(text);
        return;
    }
    detailsShown_.preamble = text;
}
void MainWindow::SetDescFont(const QString& family, int points) {
    if (details_) {
        details_->SetDescFont(family, points);
        return;
    }
    detailsShown_.fontFamily = family;
    detailsShown_.fontPoints = points;
}
ContentsPage& MainWindow::Contents() {
    EnsurePage(2);
    return *contents_;
}
IndexPage& MainWindow::Index() {
    EnsurePage(3);
    return *index_;
}
FindPage& MainWindow::Find() {
    EnsurePage(4);
    return *find_;
}
LibraryPage& MainWindow::LibraryTab() {
    EnsurePage(5);
    return *library_;
}
void MainWindow::BuildEveryPage() {
    for (int frame = 1; frame < static_cast<int>(Frame.size()); ++frame) EnsurePage(frame);
}

void MainWindow::BringToFront(int frame) {
    frontFrame_ = frame;
    Frame[static_cast<size_t>(frame)]->raise();
    // The pages lie on one another: only the front page's buttons keep their access keys,
    // and none keeps one that a menu uses.
    QList<QKeySequence> menuKeys;
    for (QAction* m : menuBar()->actions()) menuKeys << QKeySequence::mnemonic(m->text());
    for (size_t i = 0; i < Frame.size(); ++i) {
        if (!Frame[i]) continue;
        for (QAbstractButton* b : Frame[i]->findChildren<QAbstractButton*>()) {
            QKeySequence key = QKeySequence::mnemonic(b->text());
            bool keep = static_cast<int>(i) == frame && !menuKeys.contains(key);
            b->setShortcut(keep ? key : QKeySequence());
        }
    }
}

void MainWindow::FocusPage(int frame) {
    EnsurePage(frame);
    // Each page gives the focus to where its work is done.
    QWidget* target = nullptr;
    switch (frame) {
        case 0:
            target = &document_->View();
            break;
        case 1:
            target = details_->findChild<QWidget*>("txtDesc");
            break;
        case 2:
            target = contents_->findChild<QTreeWidget*>("TreeView");
            break;
        case 3:
            target = index_->findChild<QLineEdit*>("txtSearchIndex");
            break;
        case 4:
            target = find_->findChild<QLineEdit*>("txtFind");
            break;
        case 5:
            library_->FocusSearch();
            return;
        default:
            break;
    }
    if (!target) return;
    if (frame == 0) {
        document_->View().SetFocus();
    } else {
        target->setFocus(Qt::OtherFocusReason);
    }
}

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
            if (!m->isVisible() || !m->menu() || QKeySequence::mnemonic(m->text()) != se->key())
                continue;
            TabBar->tabBar()->setShortcutEnabled(se->shortcutId(), false);
            menuBar()->setActiveAction(m);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Run(const QString& name) {
    QAction* a = actions_.value(name);
    if (a && a->isEnabled()) a->trigger();
}

bool MainWindow::IsCommandKey(const QKeySequence& key) const {
    for (QAction* a : actions_) {
        if (a->isEnabled() && a->shortcuts().contains(key)) return true;
    }
    return false;
}

QString MainWindow::StatusText() const { return statusBar()->currentMessage(); }

void MainWindow::StatusMessage(const QString& text) { statusBar()->showMessage(text); }

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitToFrame();
    // A window manager tells the frame when it has drawn it, some time after the window
    // shows; until then the size asked for waits.
    for (int ms : {0, 50, 200, 500, 1000, 2000})
        QTimer::singleShot(ms, this, [this] { FitToFrame(); });
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitToFrame();
}

void MainWindow::FitToFrame() {
    if (!isVisible()) return;
    QSize extra = frameGeometry().size() - geometry().size();
    if (extra.isNull() || extra == fittedFrame_) return;
    fittedFrame_ = extra;
    // The minimum and the stored size are outer sizes, frame included.
    setMinimumSize(QSize(ToPixelsX(kMinOuterWidth), ToPixelsY(kMinOuterHeight)) - extra);
    if (desiredOuter_.isValid()) {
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
        QSize over = (frameGeometry().size() - most).expandedTo(QSize(0, 0));
        if (!over.isNull()) resize(size() - over);
        QSize outer = frameGeometry().size();
        move(avail.x() + (avail.width() - outer.width()) / 2,
             avail.y() + (avail.height() - outer.height()) / 2);
    }
}

void MainWindow::Form_Resize() {
    if (isMinimized() || inResize_) return;
    // Outer size: the frame the window manager draws is part of it.
    QSize frameExtra = frameGeometry().size() - geometry().size();
    int outerW = ToTwipsX(width() + frameExtra.width());
    int outerH = ToTwipsY(height() + frameExtra.height());
    if (outerW < kMinOuterWidth || outerH < kMinOuterHeight) {
        inResize_ = true;
        resize(
            outerW < kMinOuterWidth ? ToPixelsX(kMinOuterWidth) - frameExtra.width() : width(),
            outerH < kMinOuterHeight ? ToPixelsY(kMinOuterHeight) - frameExtra.height() : height());
        inResize_ = false;
    }
    SizeTabBar(layout_, ToTwipsX(centralWidget()->width()), ToTwipsY(centralWidget()->height()));
    if (isMinimized()) return;
    ResizeAll(layout_);
    ApplyLayout();
}

int MainWindow::SelectedTab() const { return TabBar->currentIndex() + 1; }

void MainWindow::TabBar_Click() {
    RunCommand([this] { ShowTab(); });
}

void MainWindow::ShowTab() {
    int n = SelectedTab();
    EnsurePage(n - 1);
    if (n == 3 && !engine_->doc->TreeBuilt) contents_->GenTree();
    if (n == 4 && !engine_->doc->IndexBuilt) index_->GenIndex();
    if (find_) find_->SetShowing(n == 5);
    if (details_) details_->SetShowing(n == 2);
    BringToFront(n - 1);
    if (library_) library_->SetShowing(n == 6);
    FocusPage(n - 1);
}

void MainWindow::ShowDoc() {
    BringToFront(0);
    // Selecting a tab in code runs the tab handler as a click would, also when it is current.
    if (TabBar->currentIndex() != 0) {
        TabBar->setCurrentIndex(0);
    } else {
        TabBar_Click();
    }
    document_->View().SetFocus();
}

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
    // What the command built is let go first, so that the rest has room. The tables may
    // be half rebuilt, so the document goes as a whole; the current directory stays. The
    // record is emptied in place: the Preferences dialog holds on to it.
    {
        auto fresh = std::make_unique<DocumentState>();
        fresh->CurDir = engine_->doc->CurDir;
        fresh->CacheCount = -1;
        *engine_->doc = std::move(*fresh);
    }
    document_->View().Show(std::string(), ShownText());
    indexRead_ = false;
    indexEntries_.clear();
    indexMatches_.clear();
    if (contents_) contents_->Clear();
    if (index_) index_->Clear();
    if (find_) find_->ClearFind(SelectedTab() == 5);
    ShowFileDetails(QString(), QString());
    ShowPreamble(QString());
    for (const char* n : {"mnuBack", "mnuForward", "mnuPrevious", "mnuNext", "mnuUp"}) {
        actions_[n]->setEnabled(false);
    }
    setWindowTitle("Quillet");
    document_->ShowBox();
    SetBusy(false);
    dialogs_->MessageBox(kErrorOpening);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void MainWindow::mnuOpen_Click() {
    std::string fileName;
    if (!common_->ShowOpen(engine_->doc->CurDir, kInfoFilter, fileName)) return;  // cancelled
    OpenDocument(*engine_, fileName);
}

void MainWindow::mnuCD_Click() {
    std::string answer = dialogs_->InputBox("Enter new directory", engine_->doc->CurDir);
    if (!answer.empty()) SetCurDir(*engine_->doc, answer);
}

std::string MainWindow::AskFor(const QString& prompt, const QStringList& choices, bool withManuals,
                               const std::string& offered, const NodeLister& nodesOf) {
    // A window whose questions the caller answers (tests) asks through its dialogs.
    if (!ask_ && !ownDialogs_) return dialogs_->InputBox(prompt.toStdString(), offered);
    QStringList manuals;
    if (withManuals) manuals = ManualChoices();
    QString answer = Ask(this, prompt, choices, manuals, ask_, Shown(offered), nodesOf);
    activateWindow();  // the keys that follow are for the window again
    return EncodeText(answer, engine_->doc->Coding);
}

QStringList MainWindow::ManualChoices() const {
    QStringList out;
    for (const InstalledManual& m :
         ManualsOnPath(engine_->infoPath, [](const std::string&) { return false; })) {
        out << "(" + DecodeText(m.name) + ")";
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

void MainWindow::mnuJump_Click() {
    const DocumentState& d = *engine_->doc;
    QStringList names;
    for (int i = 0; i <= d.LastNode && !d.CurFile.empty(); ++i) names << Shown(d.NodeNames(i));
    for (const Anchor& a : d.Anchors) names << Shown(a.name);
    names.removeDuplicates();
    // After "(manual)" the names are that manual's, read when first asked for.
    auto nodesOf = [this](const QString& manual) {
        QStringList out;
        for (const std::string& n :
             ManualNodeNames(*engine_, EncodeText(manual, engine_->doc->Coding)))
            out << Shown(n);
        out.removeDuplicates();
        return out;
    };
    std::string answer = AskFor("Enter name of node to jump to.", names, true, {}, nodesOf);
    if (answer.empty()) return;
    // A name that is no node here is looked up as a manual, a Directory entry or an
    // indexed entry; when none knows it, the jump tells that the node was not found.
    if (answer[0] != '(' && !names.contains(Shown(answer))) {
        if (std::optional<NamedPlace> p = NameFinder(*engine_, libraryFile_).Find(answer)) {
            GoToPlace(*engine_, *p);
            return;
        }
    }
    GoToNode(*engine_, answer, true);
}

void MainWindow::FollowNamedLink(LinkKind kind, const QString& prompt) {
    const DocumentState& d = *engine_->doc;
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
        StatusMessage(kind == LinkKind::Menu ? "No menu in this node."
                                             : "No cross-references in this node.");
        return;
    }
    std::string answer = AskFor(prompt, labels);
    if (answer.empty()) return;
    QString shown = Shown(answer);
    for (size_t i = 0; i < marks.size(); ++i) {
        if (labels[static_cast<int>(i)] == shown) {
            GoToNode(*engine_, *marks[i]->target, true);
            return;
        }
    }
    // Not one of them: a node name typed in full is jumped to, as Jump to node would.
    GoToNode(*engine_, answer, true);
}

void MainWindow::mnuMenuEntry_Click() { FollowNamedLink(LinkKind::Menu, "Menu item:"); }
void MainWindow::mnuCrossRef_Click() { FollowNamedLink(LinkKind::Note, "Follow cross-reference:"); }

void MainWindow::mnuIndexLookup_Click() {
    if (engine_->doc->CurFile.empty()) return;
    if (!indexRead_) {
        SetBusy(true);
        indexEntries_ = ReadIndexEntries(*engine_);
        indexRead_ = true;
        SetBusy(false);
    }
    if (indexEntries_.empty()) {
        StatusMessage("No indices found.");
        return;
    }
    QStringList texts;
    for (const IndexItem& en : indexEntries_) texts << Shown(en.text);
    texts.removeDuplicates();
    std::string answer = AskFor("Index entry:", texts);
    if (answer.empty()) return;
    indexText_ = answer;
    indexMatches_ = MatchIndexEntries(indexEntries_, answer);
    indexAt_ = 0;
    ShowIndexMatch();
}

void MainWindow::mnuNextIndexMatch_Click() {
    if (indexMatches_.empty()) {
        StatusMessage("No previous index search.");
        return;
    }
    if (indexAt_ + 1 >= indexMatches_.size()) {
        StatusMessage("No more index entries for '" + Shown(indexText_) + "'.");
        return;
    }
    ++indexAt_;
    ShowIndexMatch();
}

void MainWindow::ShowIndexMatch() {
    if (indexMatches_.empty()) {
        StatusMessage("No index entries for '" + Shown(indexText_) + "'.");
        return;
    }
    const IndexItem& en = indexEntries_[indexMatches_[indexAt_]];
    GoToIndexEntry(*engine_, en);
    StatusMessage(QString("Found '%1' in %2 (%3 of %4)")
                      .arg(Shown(en.text), Shown(en.index))
                      .arg(indexAt_ + 1)
                      .arg(indexMatches_.size()));
}

void MainWindow::mnuSearch_Click() {
    if (engine_->doc->CurFile.empty()) return;
    std::string text = AskFor("Search for:", {}, false, searchText_);  // the last search again
    if (text.empty()) return;
    searchText_ = text;
    RichTextView& v = document_->View();
    TextHit hit = SearchFrom(*engine_, text, v.SelStart() + std::max(1, v.SelLength()));
    if (hit.slot < 0) {
        StatusMessage("Search failed: '" + Shown(text) + "'.");
        return;
    }
    if (hit.slot != ShownSlot(*engine_->doc)) {
        GoToNode(*engine_,
                 NodeRef::InFile(engine_->doc->DocumentFile(), engine_->doc->NodeNames(hit.slot)),
                 true);
    }
    v.SetSelStart(hit.offset);
    v.SetSelLength(static_cast<int32_t>(text.size()));
    v.ScrollToCaret();
    StatusMessage(QString());
}

void MainWindow::mnuKeys_Click() {
    if (keysDialog) return;
    keysDialog = new KeysDialog(this);
    keysDialog->Form_Load();
}

// The secondary windows open once each.
void MainWindow::mnuPrefs_Click() {
    if (prefsDialog) return;  // opened once
    prefsDialog = new PrefsDialog(this, settings_, *engine_->doc, *common_,
                                  [this](const std::string& name, int16_t size) {
                                      RunCommand([&] { ApplyFont(name, size); });
                                  });
    prefsDialog->Form_Load();
}

void MainWindow::mnuFind_Click() {
    if (findDialog) return;
    findDialog = new FindDialog(this, document_->View());
    findDialog->Form_Load();
}

void MainWindow::mnuLibrary_Click() {
    if (TabBar->currentIndex() != 5) {
        TabBar->setCurrentIndex(5);  // the page takes the focus as it comes to the front
    } else {
        LibraryTab().FocusSearch();
    }
}

QMenu* MainWindow::ContextMenu(const std::string& address) {
    linkAddress_ = address;
    return address.empty() ? mnuEdit : mnuLink;
}

void MainWindow::mnuAbout_Click() {
    if (aboutDialog) return;
    aboutDialog = new AboutDialog(this);
    aboutDialog->Form_Load();
}

}  // namespace quillet
