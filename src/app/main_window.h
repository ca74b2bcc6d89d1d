// frmMain: menus, toolbar, the tab strip with its five pages, and the engine behind them.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "app/layout.h"
#include "core/engine.h"
#include "lib/ini_file.h"
#include "nav/command_states.h"
#include "platform/main_surface.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/rich_text_view.h"
#include "views/word_search.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace quillet {

class FindDialog;
class PrefsDialog;
class AboutDialog;
}  // namespace quillet
#include "app/dialogs.h"
namespace quillet {

struct MainWindowOptions {
    Dialogs* dialogs = nullptr;        // message and input boxes; Qt's when null
    CommonDialog* common = nullptr;    // file and font dialogs; Qt's when null
    std::string settingsPath;          // the settings file; its usual place when empty
    FileSystem* files = nullptr;       // the disk when null
};

class MainWindow : public QMainWindow, public MainSurface, public ViewHooks {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowOptions options = {});
    ~MainWindow() override;

    Engine& engine() { return *engine_; }
    IniFile& Settings() { return settings_; }
    const std::string& SettingsPath() const { return settingsPath_; }
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QAction* ToolbarButton(int index) const { return buttons_[static_cast<size_t>(index)]; }
    const MainLayout& Layout() const { return layout_; }
    CommonDialog& Common() { return *common_; }

    // Start-up and shutdown.
    void Form_Load();
    void Form_Unload();
    void ApplyFont(const std::string& name, int16_t size);

    // MainSurface
    void SetCaption(const std::string& text) override;
    void SetBusy(bool busy) override;
    void PlaceBlind(const TwipRect& rect) override;
    void SetBlindVisible(bool visible) override;
    void RaiseBlind() override;
    void SetFileNameCaption(const std::string& text) override;
    void SetLastCaption(const std::string& text) override;
    void SetDescText(const std::string& text) override;
    int SelectedTab() const override;
    void SetMenuEnabled(const std::string& item, bool enabled) override;
    void SetButtonEnabled(int index, bool enabled) override;
    void PopupEditMenu(int32_t x, int32_t y) override;
    int32_t DocumentPageLeft() const override { return layout_.frame.left; }
    int32_t DocumentPageTop() const override { return layout_.frame.top; }

    // ViewHooks
    void ClearFind() override;
    void GenTree() override;
    void GenIndex() override;

    // Tabs and pages.
    void TabBar_Click();
    void ShowDoc();
    void Form_Resize();
    int FrontFrame() const { return frontFrame_; }

    // Menu handlers.
    void mnuCopy_Click();
    void mnuSelectAll_Click();
    void mnuOpenPlain_Click();
    void mnuAsc_Click();
    void mnuCharNum_Click();
    void mnuAbout_Click();
    void mnuPrefs_Click();
    void mnuFind_Click();

    // Index page.
    void txtSearchIndex_Change();
    void txtSearchIndex_KeyUp(int keyCode, int shift);
    void lstIndex_DblClick();
    // Contents page.
    void TreeView_DblClick();
    // Find page.
    void tmrFind_Timer();
    void FindMatches();
    void UpdateFound();
    void lstFoundWords_Click();
    void cmdSelectAll_Click();
    void cmdDeselect_Click();
    void lstFoundNodes_DblClick();

    // Controls, by their names.
    RichTextView* RichText = nullptr;
    QLineEdit* txtBlind = nullptr;
    QTabWidget* TabBar = nullptr;
    std::array<QWidget*, 5> Frame{};
    QToolBar* Toolbar = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuUtils = nullptr;
    QLabel* lblFileName = nullptr;
    QLabel* lblLastCaption = nullptr;
    QLabel* lblLast = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QTreeWidget* TreeView = nullptr;
    QLabel* indexLabel1 = nullptr;
    QLineEdit* txtSearchIndex = nullptr;
    QLabel* indexLabel2 = nullptr;
    QListWidget* lstIndex = nullptr;
    QLabel* findLabel1 = nullptr;
    QLineEdit* txtFind = nullptr;
    QLabel* findLabel3 = nullptr;
    QListWidget* lstFoundWords = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdDeselect = nullptr;
    QLabel* findLabel4 = nullptr;
    QListWidget* lstFoundNodes = nullptr;
    QTimer tmrFind;
    QMap<QString, QIcon> imlToolbar;
    QMap<QString, QIcon> imlTree;

    // Find page state.
    IniFile WordIndex;
    FindDebounce findText;  // TickFindText and LastFindText
    bool ListBusy = false;

    // The secondary windows, while open; QPointer forgets each when it closes.
    QPointer<FindDialog> findDialog;
    QPointer<PrefsDialog> prefsDialog;
    QPointer<AboutDialog> aboutDialog;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildPages();
    void ApplyLayout();
    QAction* AddAction(QMenu* menu, const QString& name, const QString& caption);
    void BringToFront(int frame);
    std::string Coding() const;
    QString Shown(const std::string& bytes) const;

    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<QtCommonDialog> ownCommon_;
    Dialogs* dialogs_ = nullptr;
    CommonDialog* common_ = nullptr;
    std::unique_ptr<CommandStateOps> commandOps_;
    std::unique_ptr<Engine> engine_;
    IniFile settings_;
    bool settingsRead_ = false;
    bool unloaded_ = false;
    std::string settingsPath_;
    QMap<QString, QAction*> actions_;
    std::array<QAction*, 8> buttons_{};
    MainLayout layout_;
    int frontFrame_ = 0;
    bool busy_ = false;
    bool inResize_ = false;
    // The outer size start-up asked for; the window's frame is known only once shown.
    QSize desiredOuter_;
    std::vector<std::string> indexEntries_;  // lstIndex's names, as bytes, in list order
};

}  // namespace quillet
