// SPDX-License-Identifier: GPL-3.0-or-later
// The Preferences (modal), Find and About (modeless) windows: centred, opened once.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "lib/ini_file.h"
#include "platform/dialogs.h"
#include "platform/qt/theme.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillet {

struct DocumentState;
class RichTextView;

// The Open dialog's filters: Info documents are *.info, *.info.gz and dir here.
std::string InfoFilter();
std::string AllFilesFilter();

// Preferences edits the settings store; OK sets the current directory and applies the font
// and the theme.
class PrefsDialog : public QDialog {
    Q_OBJECT
  public:
    using ApplyFontFn = std::function<void(const std::string& name, int16_t size)>;
    using ApplyThemeFn = std::function<void(ThemeName name)>;
    PrefsDialog(QWidget* parent, IniFile& settings, DocumentState& doc, CommonDialog& common,
                ApplyFontFn applyFont);
    void Form_Load();
    void cmdFont_Click();
    void cmdOK_Click();
    void cdmCancel_Click();
    // The theme the combo box shows, and what OK does with the one chosen.
    void SetThemeChoice(ThemeName current, ApplyThemeFn applyTheme);

    QLineEdit* txtDir = nullptr;
    QLabel* txtFont = nullptr;
    QPushButton* cmdFont = nullptr;
    QComboBox* cboTheme = nullptr;  // Light, Dark, Follow the Desktop
    // The man pages' formatter: man, and mandoc where it is installed. OK makes it the
    // formatter of every page formatted from then on.
    QComboBox* cboFormatter = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cdmCancel = nullptr;

  private:
    IniFile& settings_;
    DocumentState& doc_;
    CommonDialog& common_;
    ApplyFontFn applyFont_;
    ApplyThemeFn applyTheme_;
    // "man" or "mandoc": the one set, else the one installed.
    std::string FormatterInUse() const;
};

// Find in node: searches the document view from its selection on.
class FindDialog : public QDialog {
    Q_OBJECT
  public:
    FindDialog(QWidget* parent, RichTextView& view);
    void Form_Load();
    void cmdFind_Click();
    void cmdCancel_Click();

    QLineEdit* txtFind = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdCancel = nullptr;

  signals:
    // A search of the text, as typed, with Match Case as ticked.
    void searched(const QString& text, bool matchCase);

  private:
    RichTextView& view_;
};

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent);
    void Form_Load();
    void cmdOK_Click();

    QLabel* imgLogo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdOK = nullptr;
};

// The keys of the document view and the window, on one page (the text of keys_page).
class KeysDialog : public QDialog {
    Q_OBJECT
  public:
    KeysDialog(QWidget* parent, const QString& text);
    void Form_Load();
    QPlainTextEdit* txtKeys = nullptr;
};

// The product's logo and icon, drawn rather than stored.
QPixmap QuilletLogo(int width, int height);
QIcon QuilletIcon();

// Places a window at the middle of the screen (not of the main window).
void CentreOnScreen(QWidget* w);

}  // namespace quillet
