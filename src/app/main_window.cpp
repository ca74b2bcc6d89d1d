#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "core/node_jump.h"
#include "core/open_commands.h"
#include "nav/history.h"
#include "nav/link_following.h"
#include "platform/file_access.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/twips.h"

namespace quillet {

namespace {

void Place(QWidget* w, const Box& b) { PlaceInTwips(w, b.left, b.top, b.width, b.height); }
void PlaceLabel(QLabel* w, const Box& b) { PlaceLabelInTwips(w, b.left, b.top, b.width, b.height); }

QLabel* MakeLabel(QWidget* parent, const QString& text, bool bold = false) {
    auto* l = new QLabel(text, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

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
    settingsPath_ = options.settingsPath;

    auto* central = new QWidget(this);
    setCentralWidget(central);
    BuildMenus();
    BuildToolbar();
    BuildPages();

    commandOps_ = std::make_unique<CommandStateOps>(*this);
    engine_ = std::make_unique<Engine>(options.files ? *options.files : Disk(), *dialogs_, *this,
                                       *RichText, *this, *commandOps_);

    tmrFind.setInterval(500);
    connect(&tmrFind, &QTimer::timeout, this, [this] { tmrFind_Timer(); });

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
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    connect(AddAction(file, "mnuOpen", "&Open ..."), &QAction::triggered, this,
            [this] { mnuOpen_Click(*engine_, *common_); });
    connect(AddAction(file, "mnuCD", "Change &Directory ..."), &QAction::triggered, this,
            [this] { mnuCD_Click(*engine_); });
    file->addSeparator();
    connect(AddAction(file, "mnuPrefs", "&Preferences ..."), &QAction::triggered, this,
            [this] { mnuPrefs_Click(); });

    mnuEdit = menuBar()->addMenu("&Edit");
    mnuEdit->setObjectName("mnuEdit");
    AddAction(mnuEdit, "mnuCut", "Cu&t")->setEnabled(false);
    connect(AddAction(mnuEdit, "mnuCopy", "&Copy"), &QAction::triggered, this, [this] { mnuCopy_Click(); });
    AddAction(mnuEdit, "mnuPaste", "&Paste")->setEnabled(false);
    AddAction(mnuEdit, "mnuDelete", "&Delete")->setEnabled(false);
    mnuEdit->addSeparator();
    connect(AddAction(mnuEdit, "mnuSelectAll", "Select &All"), &QAction::triggered, this,
            [this] { mnuSelectAll_Click(); });
    mnuEdit->addSeparator();
    connect(AddAction(mnuEdit, "mnuFind", "&Find in node ..."), &QAction::triggered, this,
            [this] { mnuFind_Click(); });

    QMenu* go = menuBar()->addMenu("&Go");
    go->setObjectName("mnuGo");
    connect(AddAction(go, "mnuBack", "&Back"), &QAction::triggered, this, [this] { GoBack(*engine_); });
    connect(AddAction(go, "mnuForward", "&Forward"), &QAction::triggered, this,
            [this] { GoForward(*engine_); });
    connect(AddAction(go, "mnuDirNode", "&Directory"), &QAction::triggered, this,
            [this] { GoDirectory(*engine_); });
    go->addSeparator();
    connect(AddAction(go, "mnuPrevious", "&Previous"), &QAction::triggered, this,
            [this] { GoPrevious(*engine_); });
    connect(AddAction(go, "mnuNext", "&Next"), &QAction::triggered, this, [this] { GoNext(*engine_); });
    connect(AddAction(go, "mnuUp", "&Up"), &QAction::triggered, this, [this] { GoUp(*engine_); });
    go->addSeparator();
    connect(AddAction(go, "mnuJump", "&Jump to node ..."), &QAction::triggered, this,
            [this] { mnuJump_Click(*engine_); });
    for (const char* n : {"mnuBack", "mnuForward", "mnuPrevious", "mnuNext", "mnuUp"}) {
        actions_[n]->setEnabled(false);
    }
    // The keys a desktop reader expects for the commands used most.
    actions_["mnuOpen"]->setShortcut(QKeySequence::Open);
    actions_["mnuBack"]->setShortcut(QKeySequence::Back);
    actions_["mnuForward"]->setShortcut(QKeySequence::Forward);
    actions_["mnuFind"]->setShortcut(QKeySequence::Find);
    actions_["mnuCopy"]->setShortcut(QKeySequence::Copy);

    mnuUtils = menuBar()->addMenu("&Utilities");
    mnuUtils->setObjectName("mnuUtils");
    connect(AddAction(mnuUtils, "mnuOpenPlain", "Open plain &Text file"), &QAction::triggered, this,
            [this] { mnuOpenPlain_Click(); });
    connect(AddAction(mnuUtils, "mnuAsc", "&Ascii value"), &QAction::triggered, this,
            [this] { mnuAsc_Click(); });
    connect(AddAction(mnuUtils, "mnuCharNum", "&Character number"), &QAction::triggered, this,
            [this] { mnuCharNum_Click(); });
    mnuUtils->menuAction()->setVisible(false);  // never shown

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    connect(AddAction(help, "mnuAbout", "&About Quillet ..."), &QAction::triggered, this,
            [this] { mnuAbout_Click(); });
}

void MainWindow::BuildToolbar() {
    QStyle* st = style();
    imlToolbar["back"] = st->standardIcon(QStyle::SP_ArrowBack);
    imlToolbar["forward"] = st->standardIcon(QStyle::SP_ArrowForward);
    imlToolbar["home"] = st->standardIcon(QStyle::SP_DirHomeIcon);
    imlToolbar["previous"] = st->standardIcon(QStyle::SP_MediaSkipBackward);
    imlToolbar["next"] = st->standardIcon(QStyle::SP_MediaSkipForward);
    imlToolbar["up"] = st->standardIcon(QStyle::SP_ArrowUp);

    Toolbar = new QToolBar(centralWidget());
    Toolbar->setObjectName("Toolbar");
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar->setMovable(false);
    struct Button {
        const char* caption;
        const char* key;
        const char* image;
        const char* tip;
    } const defs[] = {
        {"&Back", "back", "back", "Move backward in history"},
        {"&Forward", "forward", "forward", "Move forward in history"},
        {"&Directory", "directory", "home", "Move to main node"},
        {nullptr, "sep1", nullptr, nullptr},
        {"&Previous", "previous", "previous", "Move to previous node"},
        {"&Next", "next", "next", "Move to next node"},
        {"&Up", "up", "up", "Move up one level of nodes"},
    };
    int index = 1;
    for (const Button& b : defs) {
        QAction* a = nullptr;
        if (!b.caption) {
            a = Toolbar->addSeparator();
        } else {
            a = Toolbar->addAction(imlToolbar[b.image], b.caption);
            a->setToolTip(b.tip);
            QString caption = b.caption;
            connect(a, &QAction::triggered, this,
                    [this, caption] { Toolbar_ButtonClick(*engine_, caption.toStdString()); });
        }
        a->setObjectName(QString("button_") + b.key);
        a->setData(QString(b.key));
        buttons_[static_cast<size_t>(index++)] = a;
    }
    // Each button starts as its menu item starts.
    for (int i : {1, 2, 5, 6, 7}) buttons_[static_cast<size_t>(i)]->setEnabled(false);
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
    };
    for (const Tab& t : tabs) {
        auto* page = new QWidget(TabBar);
        page->setObjectName(t.key);
        int i = TabBar->addTab(page, t.caption);
        TabBar->setTabToolTip(i, t.tip);
    }
    for (size_t i = 0; i < Frame.size(); ++i) {
        Frame[i] = new QWidget(central);
        Frame[i]->setObjectName(QString("Frame%1").arg(i));
        Frame[i]->setAutoFillBackground(true);
    }

    // Document page.
    RichText = new RichTextView(Frame[0]);
    RichText->setObjectName("RichText");
    RichText->onMouseUp = [this](int button, int shift, int32_t x, int32_t y) {
        RichText_MouseUp(*engine_, button, shift, x, y);
    };
    txtBlind = new QLineEdit("Loading...", Frame[0]);
    txtBlind->setObjectName("txtBlind");
    txtBlind->setReadOnly(true);
    txtBlind->setAlignment(Qt::AlignCenter);
    txtBlind->hide();

    // Details page.
    lblFileName = MakeLabel(Frame[1], "No file loaded", true);
    lblFileName->setObjectName("lblFileName");
    lblLastCaption = MakeLabel(Frame[1], "Last modified:", true);
    lblLast = MakeLabel(Frame[1], "-");
    lblLast->setObjectName("lblLast");
    txtDesc = new QPlainTextEdit(Frame[1]);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setReadOnly(true);
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont descFont("Courier New");
    descFont.setPointSizeF(8.25);
    descFont.setStyleHint(QFont::TypeWriter);
    txtDesc->setFont(descFont);

    // Contents page.
    TreeView = new QTreeWidget(Frame[2]);
    TreeView->setObjectName("TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView_DblClick(); });
    TreeView->installEventFilter(this);

    // Index page.
    indexLabel1 = MakeLabel(Frame[3], "Search text:");
    txtSearchIndex = new QLineEdit(Frame[3]);
    txtSearchIndex->setObjectName("txtSearchIndex");
    txtSearchIndex->installEventFilter(this);
    connect(txtSearchIndex, &QLineEdit::textChanged, this, [this] { txtSearchIndex_Change(); });
    indexLabel2 = MakeLabel(Frame[3], "Found nodes:");
    lstIndex = new QListWidget(Frame[3]);
    lstIndex->setObjectName("lstIndex");
    connect(lstIndex, &QListWidget::itemDoubleClicked, this, [this] { lstIndex_DblClick(); });
    lstIndex->installEventFilter(this);

    // Find page.
    findLabel1 = MakeLabel(Frame[4], "Search text:");
    txtFind = new QLineEdit(Frame[4]);
    txtFind->setObjectName("txtFind");
    findLabel3 = MakeLabel(Frame[4], "Found words:");
    lstFoundWords = new QListWidget(Frame[4]);
    lstFoundWords->setObjectName("lstFoundWords");
    lstFoundWords->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(lstFoundWords, &QListWidget::itemSelectionChanged, this, [this] { lstFoundWords_Click(); });
    cmdSelectAll = new QPushButton("Select &All", Frame[4]);
    cmdSelectAll->setObjectName("cmdSelectAll");
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    cmdDeselect = new QPushButton("&Deselect all", Frame[4]);
    cmdDeselect->setObjectName("cmdDeselect");
    connect(cmdDeselect, &QPushButton::clicked, this, [this] { cmdDeselect_Click(); });
    findLabel4 = MakeLabel(Frame[4], "Nodes:");
    lstFoundNodes = new QListWidget(Frame[4]);
    lstFoundNodes->setObjectName("lstFoundNodes");
    connect(lstFoundNodes, &QListWidget::itemDoubleClicked, this, [this] { lstFoundNodes_DblClick(); });
    lstFoundNodes->installEventFilter(this);

    connect(TabBar, &QTabWidget::currentChanged, this, [this] { TabBar_Click(); });
    ApplyLayout();
    BringToFront(0);
}

void MainWindow::ApplyLayout() {
    const MainLayout& l = layout_;
    Toolbar->setGeometry(0, 0, centralWidget()->width(), ToPixelsY(kToolbarHeight));
    Place(TabBar, l.tabBar);
    for (QWidget* f : Frame) Place(f, l.frame);
    Place(RichText, l.richText);
    if (l.rightMargin >= 0) RichText->SetRightMargin(l.rightMargin);
    PlaceLabel(lblFileName, l.lblFileName);
    PlaceLabel(lblLastCaption, l.lblLastCaption);
    Place(lblLast, l.lblLast);
    Place(txtDesc, l.txtDesc);
    Place(TreeView, l.treeView);
    PlaceLabel(indexLabel1, l.indexLabel1);
    Place(txtSearchIndex, l.txtSearchIndex);
    PlaceLabel(indexLabel2, l.indexLabel2);
    Place(lstIndex, l.lstIndex);
    PlaceLabel(findLabel1, l.findLabel1);
    Place(txtFind, l.txtFind);
    PlaceLabel(findLabel3, l.findLabel3);
    Place(lstFoundWords, l.lstFoundWords);
    Place(cmdSelectAll, l.cmdSelectAll);
    Place(cmdDeselect, l.cmdDeselect);
    PlaceLabel(findLabel4, l.findLabel4);
    Place(lstFoundNodes, l.lstFoundNodes);
}

void MainWindow::BringToFront(int frame) {
    frontFrame_ = frame;
    Frame[static_cast<size_t>(frame)]->raise();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    auto fit = [this] {
        QSize extra = frameGeometry().size() - geometry().size();
        if (extra.isNull()) return;
        // The minimum and the stored size are outer sizes, frame included.
        setMinimumSize(QSize(ToPixelsX(kMinOuterWidth), ToPixelsY(kMinOuterHeight)) - extra);
        if (!desiredOuter_.isValid()) return;
        resize(desiredOuter_ - extra);
        desiredOuter_ = QSize();
    };
    fit();
    QTimer::singleShot(0, this, fit);  // some window managers tell the frame a moment later
}

void MainWindow::Form_Resize() {
    if (isMinimized() || inResize_) return;
    // Outer size: the frame the window manager draws is part of it.
    QSize frameExtra = frameGeometry().size() - geometry().size();
    int outerW = ToTwipsX(width() + frameExtra.width());
    int outerH = ToTwipsY(height() + frameExtra.height());
    if (outerW < kMinOuterWidth || outerH < kMinOuterHeight) {
        inResize_ = true;
        resize(outerW < kMinOuterWidth ? ToPixelsX(kMinOuterWidth) - frameExtra.width() : width(),
               outerH < kMinOuterHeight ? ToPixelsY(kMinOuterHeight) - frameExtra.height() : height());
        inResize_ = false;
    }
    SizeTabBar(layout_, ToTwipsX(centralWidget()->width()), ToTwipsY(centralWidget()->height()));
    if (isMinimized()) return;
    ResizeAll(layout_);
    ApplyLayout();
}

void MainWindow::TabBar_Click() {
    int n = SelectedTab();
    if (n == 3 && !engine_->doc->TreeBuilt) GenTree();
    if (n == 4 && !engine_->doc->IndexBuilt) GenIndex();
    if (n == 5) {
        if (!tmrFind.isActive()) tmrFind.start();
    } else {
        tmrFind.stop();
    }
    BringToFront(n - 1);
}

void MainWindow::ShowDoc() {
    BringToFront(0);
    // Selecting a tab in code runs the tab handler as a click would, also when it is current.
    if (TabBar->currentIndex() != 0) {
        TabBar->setCurrentIndex(0);
    } else {
        TabBar_Click();
    }
}

std::string MainWindow::Coding() const { return engine_ ? engine_->doc->Coding : std::string(); }

QString MainWindow::Shown(const std::string& bytes) const { return DecodeText(bytes, Coding()); }

void MainWindow::SetCaption(const std::string& text) { setWindowTitle(Shown(text)); }

void MainWindow::SetBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindow::PlaceBlind(const TwipRect& r) { PlaceInTwips(txtBlind, r.left, r.top, r.width, r.height); }

void MainWindow::SetBlindVisible(bool visible) {
    txtBlind->setVisible(visible);
    if (visible) {
        txtBlind->raise();
        txtBlind->repaint();
    }
}

void MainWindow::RaiseBlind() { txtBlind->raise(); }

void MainWindow::SetFileNameCaption(const std::string& text) {
    lblFileName->setText(DecodeText(text));
    PlaceLabel(lblFileName, layout_.lblFileName);
}
void MainWindow::SetLastCaption(const std::string& text) { lblLast->setText(DecodeText(text)); }
void MainWindow::SetDescText(const std::string& text) { txtDesc->setPlainText(Shown(text)); }

int MainWindow::SelectedTab() const { return TabBar->currentIndex() + 1; }

void MainWindow::SetMenuEnabled(const std::string& item, bool enabled) {
    if (QAction* a = actions_.value(QString::fromStdString(item))) a->setEnabled(enabled);
}

void MainWindow::SetButtonEnabled(int index, bool enabled) {
    if (index >= 1 && index <= 7) buttons_[static_cast<size_t>(index)]->setEnabled(enabled);
}

void MainWindow::PopupEditMenu(int32_t x, int32_t y) {
    QPoint at(ToPixelsX(x), ToPixelsY(y));
    mnuEdit->popup(centralWidget()->mapToGlobal(at));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtSearchIndex) {
            txtSearchIndex_KeyUp(enter ? 13 : key->key(), 0);
        } else if (enter && watched == lstIndex) {
            lstIndex_DblClick();
        } else if (enter && watched == TreeView) {
            TreeView_DblClick();
        } else if (enter && watched == lstFoundNodes) {
            lstFoundNodes_DblClick();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quillet
