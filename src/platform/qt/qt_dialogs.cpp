// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "platform/qt/plain_text.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/translated_message.h"

namespace quillet {

void QtDesktop::OpenAddress(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
}

void QtDialogs::MessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, "Quillet", DecodeText(text), QMessageBox::Ok, parent_);
    ShowPlain(&box);  // the text names nodes, files and arguments
    box.exec();
}

// The translated text goes through bytes because MessageBox takes them and decodes them again.
void QtDialogs::Tell(const Message& m) { MessageBox(EncodeText(TranslatedMessage(m))); }

bool QtDialogs::MessageWithButton(const std::string& text, const std::string& button) {
    QMessageBox box(QMessageBox::NoIcon, "Quillet", DecodeText(text), QMessageBox::Ok, parent_);
    ShowPlain(&box);
    // The box owns the button; the pointer serves only for the comparison below, while the box
    // still exists.
    QAbstractButton* extra = box.addButton(DecodeText(button), QMessageBox::AcceptRole);
    // Keeps Enter on OK, so that the extra action is taken only when its button is chosen.
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == extra;
}

// Cancelling gives an empty string, just as accepting an empty field does; a caller cannot tell
// the two apart.
std::string QtDialogs::InputBox(const std::string& prompt, const std::string& defaultText) {
    QInputDialog box(parent_);
    box.setWindowTitle("Quillet");
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(DecodeText(prompt));
    box.setTextValue(DecodeText(defaultText));
    // Has to follow setLabelText, so that the prompt's label exists to be found. QInputDialog has
    // no text format setting of its own.
    for (QLabel* l : box.findChildren<QLabel*>()) ShowPlain(l);
    if (box.exec() != QDialog::Accepted) return std::string();
    return EncodeText(box.textValue());
}

// "Texts" with "*.txt;*.text" becomes "Texts (*.txt *.text)". "All (*.*)" with "*.*" becomes "All
// (*)": what stood in the parentheses gives way to the converted patterns.
QString QtFilter(const std::string& filter) {
    QStringList out;
    for (const auto& [description, patterns] : ParseFilter(filter)) {
        QStringList pats = QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts);
        for (QString& p : pats) {
            if (p == "*.*") p = "*";
        }
        QString desc = QString::fromStdString(description);
        // Qt reads the patterns from the parentheses: keep the description's own, or add them.
        if (!desc.contains('('))
            desc += " (" + pats.join(' ') + ")";
        else
            desc = desc.left(desc.indexOf('(')).trimmed() + " (" + pats.join(' ') + ")";
        out << desc;
    }
    // Qt separates the entries of a filter list with two semicolons.
    return out.join(";;");
}

// `fileName` is written only when a file was chosen; after a cancel it keeps its old value.
bool QtCommonDialog::ShowOpen(const std::string& initDir, const std::string& filter,
                              std::string& fileName) {
    QString chosen = QFileDialog::getOpenFileName(
        parent_, QString(), QString::fromStdString(initDir), QtFilter(filter));
    if (chosen.isEmpty()) return false;
    // The path leaves in the system's 8-bit encoding, whereas `initDir` and `filter` are read as
    // UTF-8.
    QByteArray b = chosen.toLocal8Bit();
    fileName.assign(b.constData(), static_cast<size_t>(b.size()));
    return true;
}

// `font` is both the starting choice and the result, and stays untouched when the dialog is
// cancelled.
bool QtCommonDialog::ShowFont(FontChoice& font) {
    bool ok = false;
    QFont initial;
    if (!font.name.empty()) {
        initial.setFamily(QString::fromStdString(font.name));
        // Qt takes only point sizes above zero; otherwise the initial font keeps its default size.
        if (font.size > 0) initial.setPointSizeF(font.size);
    }
    // Without a name the dialog starts from Qt's own default, and a size given in `font` is
    // ignored.
    QFont f = font.name.empty() ? QFontDialog::getFont(&ok, parent_)
                                : QFontDialog::getFont(&ok, initial, parent_);
    if (!ok) return false;
    font.name = f.family().toStdString();
    font.size = f.pointSizeF();
    return true;
}

}  // namespace quillet
