// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/document_state.h"
#include "lib/string_helpers.h"
#include "man/man_formatter.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/plain_text.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/twips.h"
#include "platform/version.h"
#include "views/find_in_node.h"

namespace quillet {

// Builds the Preferences, Find, About and Keys dialogs, the file filters for opening documents,
// and the logo and icon. A dialog is laid out by its constructor and shown by Form_Load, in that
// order; it deletes itself when closed, so it must be created with new. Preferences fills its
// controls from the settings store when shown and acts on them only at OK, partly through
// callbacks its caller supplied. Find searches the view it refers to at each press. A filter is a
// row of labels and pattern lists split by bars, with semicolons between patterns.
std::string InfoFilter() {
    return EncodeText(QCoreApplication::translate("quillet::FileFilter", "Info Files")) +
           " (*.inf *.info *.info.gz dir)|*.inf;*.info;*.info.gz;dir|" +
           EncodeText(QCoreApplication::translate("quillet::FileFilter", "Man Pages")) +
           "|*.[1-9];*.[1-9]?;*.[1-9].gz;*.[1-9]?.gz;*.[1-9].xz;*.[1-9].bz2;*.[1-9].zst;*.n;*.n."
           "gz|" +
           AllFilesFilter();
}

// The label is translated while the pattern stays fixed. There is no bar at the end, so the pair
// works alone and also as the last part of InfoFilter.
std::string AllFilesFilter() {
    return EncodeText(QCoreApplication::translate("quillet::FileFilter", "All files")) + "|*.*";
}

namespace {

// Shared set-up for the dialogs of fixed size; width and height are in twips, 1440 to the inch. At
// 96 dpi, where 15 twips make a pixel, 4425 by 3780 gives 295 by 252 pixels.
void FixedWindow(QDialog* d, const QString& caption, int width, int height) {
    d->setWindowTitle(caption);
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again. It also hides a
    // window already on screen, which is why this belongs in the constructor, before show().
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    d->setFixedSize(ToPixelsX(width), ToPixelsY(height));
    d->setModal(false);
    // Closing destroys the dialog and its child widgets, so a plain pointer to it must not be used
    // after that.
    d->setAttribute(Qt::WA_DeleteOnClose);
}

// The font of the About labels. The style hint picks another sans serif face where Arial is
// missing, and 9.75 points come to 13 pixels at 96 dpi.
QFont Arial(bool underline = false) {
    QFont f("Arial");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setUnderline(underline);
    return f;
}

}  // namespace

// Works from the primary screen, adding its origin because that screen need not start at 0,0 on a
// desktop of several. A 400 by 300 window on a 1024 by 768 screen at the origin goes to 512 - 200
// = 312 and 384 - 150 = 234. The window must have its final size by now.
void CentreOnScreen(QWidget* w) {
    QScreen* s = QGuiApplication::primaryScreen();
    QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(screen.x() + screen.width() / 2 - size.width() / 2,
            screen.y() + screen.height() / 2 - size.height() / 2);
}

// ---- Preferences ----

PrefsDialog::PrefsDialog(QWidget* parent, IniFile& settings, DocumentState& doc,
                         CommonDialog& common, ApplyFontFn applyFont)
    : QDialog(parent),
      settings_(settings),
      doc_(doc),
      common_(common),
      applyFont_(std::move(applyFont)) {
    // The controls get no stored values here; Form_Load supplies those, and SetThemeChoice the
    // theme. The references to the settings, the document state and the common dialog are kept, so
    // all three must outlive this window.
    setObjectName("frmPrefs");
    FixedWindow(this, tr("Preferences"), 4425, 3780);
    auto* l1 = new QLabel(tr("Default Info directory:"), this);
    PlaceLabelInTwips(l1, 60, 180, 1575, 240);
    txtDir = new QLineEdit(this);
    txtDir->setObjectName("txtDir");
    txtDir->setAccessibleName(tr("Default Info directory"));
    PlaceInTwips(txtDir, 60, 450, 2805, 330);
    auto* l2 = new QLabel(tr("Current font:"), this);
    PlaceLabelInTwips(l2, 60, 900, 900, 195);
    txtFont = new QLabel(tr("Font sample"), this);
    txtFont->setObjectName("txtFont");
    ShowPlain(txtFont);  // a font name from the settings file, shown as it is
    txtFont->setFrameStyle(QFrame::Box | QFrame::Plain);
    PlaceInTwips(txtFont, 75, 1125, 2910, 615);
    cmdFont = new QPushButton(tr("Change &Font"), this);
    PlaceInTwips(cmdFont, 3015, 1185, 1245, 525);
    auto* l3 = new QLabel(tr("&Theme:"), this);
    PlaceLabelInTwips(l3, 60, 1920, 900, 240);
    cboTheme = new QComboBox(this);
    cboTheme->setObjectName("cboTheme");
    cboTheme->setAccessibleName(tr("Theme"));
    // The same three as View > Theme, in its order, each carrying its theme.
    cboTheme->addItem(tr("Light"), int(ThemeName::Light));
    cboTheme->addItem(tr("Dark"), int(ThemeName::Dark));
    cboTheme->addItem(tr("Follow the Desktop"), int(ThemeName::Desktop));
    l3->setBuddy(cboTheme);
    PlaceInTwips(cboTheme, 1200, 1860, 3060, 360);
    auto* l4 = new QLabel(tr("&Man pages:"), this);
    PlaceLabelInTwips(l4, 60, 2400, 1110, 240);
    cboFormatter = new QComboBox(this);
    cboFormatter->setObjectName("cboFormatter");
    cboFormatter->setAccessibleName(tr("Man page formatter"));
    // The tools' own names, as the settings file writes them; mandoc only where it is.
    cboFormatter->addItem("man", "man");
    if (MandocInstalled()) cboFormatter->addItem("mandoc", "mandoc");
    l4->setBuddy(cboFormatter);
    PlaceInTwips(cboFormatter, 1200, 2340, 3060, 360);
    cmdOK = new QPushButton(tr("&OK"), this);
    PlaceInTwips(cmdOK, 75, 2940, 1095, 510);
    cdmCancel = new QPushButton(tr("&Cancel"), this);
    PlaceInTwips(cdmCancel, 1230, 2940, 1110, 510);
    // Enter presses OK wherever the focus is, also on Change Font after its dialog.
    for (QPushButton* b : {cmdFont, cmdOK, cdmCancel}) b->setAutoDefault(false);
    cmdOK->setDefault(true);
    connect(cmdFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cdmCancel, &QPushButton::clicked, this, [this] { cdmCancel_Click(); });
}

// Copies the stored values into the controls. The sample label txtFont doubles as the holder of
// the chosen font: cmdFont_Click and cmdOK_Click read the family and size back from it, so its
// font must be set along with its text.
void PrefsDialog::Form_Load() {
    CentreOnScreen(this);
    IniFile& s = settings_;
    txtDir->setText(DecodeText(GetValue(s, "files", "start_dir")));
    std::string name = GetValue(s, "font", "name");
    QFont f = txtFont->font();
    if (name.empty()) {
        // No font stored: the sample shows the document view's design font, so that OK
        // leaves the view as it is.
        f.setFamily("Courier New");
        f.setPointSize(10);
        txtFont->setText("Courier New");
    } else {
        // The stored size counts only when a name is stored with it. A size of 12.5 is kept, while
        // 0 or 5000 falls outside 1 to 400 and becomes 10; Qt accepts only point sizes above zero.
        double size = ReadNumber(GetValue(s, "font", "size"));
        f.setFamily(QString::fromStdString(name));
        // A size no screen font has (a hand-edited file) shows the design size.
        f.setPointSizeF(size >= 1 && size <= 400 ? size : 10);
        txtFont->setText(QString::fromStdString(name));
    }
    txtFont->setFont(f);
    // The formatter pages are formatted by now: the one set, else the installed one.
    const int at = cboFormatter->findData(QString::fromStdString(FormatterInUse()));
    // findData gives -1 when the name has no entry, as when the settings name mandoc but it is not
    // installed and so was never added. The first entry, man, is shown then.
    cboFormatter->setCurrentIndex(at < 0 ? 0 : at);
    // The window behind waits until the preferences are given or cancelled.
    setWindowModality(Qt::ApplicationModal);
    // Modality has to be set before this, since a change on a visible window waits until it is
    // hidden and shown again. show() returns at once, so the caller runs on while the dialog is
    // open.
    show();
}

std::string PrefsDialog::FormatterInUse() const {
    const std::string set = GetValue(settings_, "man", "formatter");
    // A stored value that ManToolNamed takes for Auto is passed over, and the installed tool
    // decides. Any answer but Mandoc then counts as man, so the result always names a tool.
    if (ManToolNamed(set) != ManTool::Auto) return set;
    return InstalledManTool() == ManTool::Mandoc ? "mandoc" : "man";
}

// Must be called for OK to touch the theme: until then applyTheme_ is empty and cmdOK_Click skips
// it. The entry is found by the theme value it carries, not by its label, which is translated.
void PrefsDialog::SetThemeChoice(ThemeName current, ApplyThemeFn applyTheme) {
    cboTheme->setCurrentIndex(cboTheme->findData(int(current)));
    applyTheme_ = std::move(applyTheme);
}

void PrefsDialog::cmdFont_Click() {
    // The font dialog opens at the font the sample shows.
    FontChoice choice;
    choice.name = txtFont->font().family().toStdString();
    choice.size = txtFont->font().pointSizeF();
    // Without a choice the sample stays as it was. With one, only the sample changes; the document
    // view gets the font at OK, so Cancel still drops it.
    if (!common_.ShowFont(choice)) return;
    QFont f = txtFont->font();
    f.setFamily(QString::fromStdString(choice.name));
    // A size of zero or less keeps the sample's present size and changes the family alone.
    if (choice.size > 0) f.setPointSizeF(choice.size);
    txtFont->setText(QString::fromStdString(choice.name));
    txtFont->setFont(f);
}

// The one place where the dialog's choices leave its controls; Cancel and the window's close
// button skip all of it. close() comes last because it sets off the dialog's deletion.
void PrefsDialog::cmdOK_Click() {
    std::string dir = EncodeText(txtDir->text());
    SetValue(settings_, "files", "start_dir", dir);
    SetCurDir(doc_, dir);
    QFont f = txtFont->font();
    // The callback takes a whole number of points, so a sample at 9.75 is passed on as 10.
    applyFont_(f.family().toStdString(), RoundHalfEven(f.pointSizeF()));
    if (applyTheme_) applyTheme_(ThemeName(cboTheme->currentData().toInt()));
    // Left at the one in use, a file without the key keeps following what is installed.
    const std::string tool = cboFormatter->currentData().toString().toStdString();
    // FormatterInUse reads the settings, so the comparison must come before SetValue changes them.
    // With no key and mandoc installed, the box opens at mandoc: OK then writes nothing, while
    // choosing man writes "man" and makes it the preferred tool.
    if (tool != FormatterInUse()) {
        SetValue(settings_, "man", "formatter", tool);
        SetPreferredManTool(ManToolNamed(tool));
    }
    close();
}

void PrefsDialog::cdmCancel_Click() { close(); }

// ---- Find in node ----

FindDialog::FindDialog(QWidget* parent, RichTextView& view) : QDialog(parent), view_(view) {
    // The view is held by reference and used at each search, so it must outlive this dialog.
    setObjectName("frmFind");
    FixedWindow(this, tr("Find"), 3495, 1635);
    auto* l1 = new QLabel(tr("Find:"), this);
    PlaceLabelInTwips(l1, 135, 90, 360, 210);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName("txtFind");
    txtFind->setAccessibleName(tr("Find"));
    PlaceInTwips(txtFind, 135, 315, 3180, 315);
    chkMatchCase = new QCheckBox(tr("Match &Case"), this);
    PlaceInTwips(chkMatchCase, 135, 705, 3150, 300);
    cmdFind = new QPushButton(tr("&Find"), this);
    cmdFind->setDefault(true);
    PlaceInTwips(cmdFind, 135, 1095, 1575, 450);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    PlaceInTwips(cmdCancel, 1755, 1095, 1575, 450);
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void FindDialog::Form_Load() {
    CentreOnScreen(this);
    show();
}

void FindDialog::cmdFind_Click() {
    if (txtFind->text().isEmpty()) return;
    // The typed text is converted to the view's own coding, so that it is searched for in the form
    // the view's text has. The signal below carries the text unconverted, and is sent whatever the
    // search found.
    FindNext(view_, EncodeText(txtFind->text(), view_.Coding()), chkMatchCase->isChecked());
    emit searched(txtFind->text(), chkMatchCase->isChecked());
    // The dialog stays open and takes the focus back, so pressing Enter again, with Find as the
    // default button, goes on to the next match.
    activateWindow();
    txtFind->setFocus();
}

void FindDialog::cmdCancel_Click() { close(); }

// ---- About ----

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    FixedWindow(this, tr("About Quillet"), 4800, 4545);
    QPalette p = palette();
    // The labels inherit this palette as children of the dialog, which gives them black text
    // without setting each one.
    p.setColor(QPalette::Window, Qt::white);
    // Its text is drawn on that white whatever the theme.
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    imgLogo = new QLabel(this);
    imgLogo->setAccessibleName("Quillet");
    imgLogo->setAccessibleDescription(tr("The Quillet logo: a quill over an open book"));
    PlaceInTwips(imgLogo, 210, 195, 4365, 1710);
    // Drawn at the pixel size of the label itself, so the picture is never scaled. At 96 dpi that
    // is 291 by 114.
    imgLogo->setPixmap(QuilletLogo(ToPixelsX(4365), ToPixelsY(1710)));
    Label1 = new QLabel("Quillet Team", this);
    Label1->setFont(Arial());
    PlaceLabelInTwips(Label1, 210, 2040, 1440, 270);
    Label2 = new QLabel("team@quillet.example", this);
    Label2->setFont(Arial());
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    PlaceInTwips(Label2, 1800, 2040, 2745, 270);
    Label3 = new QLabel("https://quillet.example/", this);
    PlaceInTwips(Label3, 195, 2400, 4350, 270);
    Label3->setFont(Arial(true));
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Only the blue and the underline make this look like a link; it is plain text that takes no
    // selection or click.
    QPalette blue = Label3->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label3->setPalette(blue);
    Label3->setTextInteractionFlags(Qt::NoTextInteraction);
    Label4 = new QLabel(tr("Quillet %1, an Info browser by the Quillet Team, 2026. "
                           "Free software under GPL-3.0-or-later.")
                            .arg(QString::fromLatin1(kVersion)),
                        this);
    PlaceInTwips(Label4, 150, 2985, 4425, 465);
    Label4->setFont(Arial());
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4->setWordWrap(true);
    for (QLabel* l : {Label1, Label2, Label3, Label4})
        l->setAttribute(Qt::WA_TranslucentBackground);
    cmdOK = new QPushButton(tr("&OK"), this);
    PlaceInTwips(cmdOK, 1515, 3855, 1650, 540);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void AboutDialog::Form_Load() {
    CentreOnScreen(this);
    show();
}

void AboutDialog::cmdOK_Click() { close(); }

// ---- Keys ----

KeysDialog::KeysDialog(QWidget* parent, const QString& text) : QDialog(parent) {
    // This dialog does without FixedWindow because it can be resized, so it sets the title, the
    // modeless state and deletion on close itself.
    setObjectName("frmKeys");
    setWindowTitle(tr("Quillet keys"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    txtKeys = new QPlainTextEdit(this);
    txtKeys->setObjectName("txtKeys");
    txtKeys->setAccessibleName(tr("Keys"));
    ShowFocusFrame(txtKeys);
    txtKeys->setReadOnly(true);
    // Each key stays on one line with its description. The width worked out below measures whole
    // lines and relies on this.
    txtKeys->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);
    txtKeys->setFont(f);
    txtKeys->setPlainText(text);
    layout->addWidget(txtKeys);
    auto* ok = new QPushButton(tr("&OK"), this);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    // Wide enough for the longest line, so that no key's description needs the scroll bar,
    // within the screen's free area.
    QFontMetrics m(txtKeys->font());
    // Ninety characters are the least width, so a short text still gets a window of useful size.
    // The measure uses the font set above and would be wrong if taken before setFont.
    int longest = m.horizontalAdvance(QString(90, 'x'));
    for (const QString& line : text.split('\n'))
        longest = std::max(longest, m.horizontalAdvance(line));
    // What surrounds the text across: the frame and document margin on both sides, the vertical
    // scroll bar, the layout's margins, and 8 pixels to spare.
    const int frame =
        2 * txtKeys->frameWidth() + 2 * static_cast<int>(txtKeys->document()->documentMargin()) +
        txtKeys->verticalScrollBar()->sizeHint().width() + 2 * layout->contentsMargins().left() + 8;
    int width = longest + frame;
    // The parent's screen sets the limit, or the primary one without a parent. Lines of 900 pixels
    // with a surround of 60 ask for 960, which an 800 pixel wide screen cuts to 800; the text then
    // scrolls sideways.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    resize(width, m.lineSpacing() * 36 + 60);
}

void KeysDialog::Form_Load() {
    CentreOnScreen(this);
    show();
    // Puts the focus in the text and not on OK, so the arrow and page keys scroll at once.
    txtKeys->setFocus();
}

// ---- Pictures ----

QPixmap QuilletLogo(int width, int height) {
    // The quill fills a square at the left with the height as its side, and the words start where
    // it ends, so the width must exceed the height. At 291 by 114 they begin at 114 and have 177
    // pixels.
    QPixmap pm(width, height);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    double h = height;
    // A quill: a feather whose vane curves from the nib up to the right.
    QPainterPath vane;
    // Two curves run from the nib to the tip and back along the other edge, ending at the starting
    // point so that the shape is closed for filling. The shaft is drawn afterwards to lie on top.
    vane.moveTo(0.10 * h, 0.92 * h);
    vane.cubicTo(0.25 * h, 0.55 * h, 0.55 * h, 0.20 * h, 0.95 * h, 0.06 * h);
    vane.cubicTo(0.80 * h, 0.35 * h, 0.55 * h, 0.62 * h, 0.10 * h, 0.92 * h);
    p.setPen(QPen(QColor(20, 60, 120), 2));
    p.setBrush(QColor(70, 130, 200));
    p.drawPath(vane);
    p.setPen(QPen(QColor(20, 40, 80), 3));
    p.drawLine(QPointF(0.06 * h, 0.98 * h), QPointF(0.62 * h, 0.38 * h));
    QFont f("Arial");
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    // Sizes in pixels keep the words in proportion to the picture whatever the screen's dpi. At a
    // height of 114 this gives 34, and the smaller line below gets 9; a height under 12 would cut
    // that one to 0, which Qt does not accept.
    f.setPixelSize(static_cast<int>(0.30 * h));
    p.setFont(f);
    p.setPen(QColor(20, 40, 80));
    p.drawText(QRectF(1.0 * h, 0, width - 1.0 * h, 0.72 * h), Qt::AlignVCenter | Qt::AlignLeft,
               "Quillet");
    f.setBold(false);
    f.setPixelSize(static_cast<int>(0.085 * h));
    p.setFont(f);
    p.drawText(QRectF(1.0 * h, 0.60 * h, width - 1.0 * h, 0.3 * h), Qt::AlignTop | Qt::AlignLeft,
               QCoreApplication::translate("quillet::AboutDialog",
                                           "a browser for GNU Info documentation"));
    return pm;
}

// The logo's quill again, in fixed coordinates on a 64 by 64 tile and without words. The corners
// stay transparent, while the white tile keeps the blue quill visible on a dark panel.
QIcon QuilletIcon() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(20, 40, 80), 2));
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 8, 8);
    QPainterPath vane;
    vane.moveTo(12, 54);
    vane.cubicTo(20, 34, 34, 18, 56, 8);
    vane.cubicTo(46, 26, 34, 40, 12, 54);
    p.setBrush(QColor(70, 130, 200));
    p.drawPath(vane);
    p.drawLine(QPointF(10, 58), QPointF(38, 28));
    return QIcon(pm);
}

}  // namespace quillet
