// The Preferences, Find and About windows: modeless, centred, opened once.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet {

class MainWindow;

class PrefsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrefsDialog(MainWindow& main);
    void Form_Load();
    void cmdFont_Click();
    void cmdOK_Click();
    void cdmCancel_Click();

    QLineEdit* txtDir = nullptr;
    QLabel* txtFont = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cdmCancel = nullptr;

private:
    MainWindow& main_;
};

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(MainWindow& main);
    void Form_Load();
    void cmdFind_Click();
    void cmdCancel_Click();

    QLineEdit* txtFind = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    MainWindow& main_;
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

// The product's logo and icon, drawn rather than stored.
QPixmap QuilletLogo(int width, int height);
QIcon QuilletIcon();

// Places a window at the middle of the screen (not of the main window).
void CentreOnScreen(QWidget* w);

}  // namespace quillet
