// SPDX-License-Identifier: GPL-3.0-or-later
// Copy and Select All on the document view, the copies of the place and the node's name,
// and the hidden Utilities menu.
#include <QApplication>
#include <QClipboard>

#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "app/tab_place.h"
#include "core/presentation.h"
#include "lib/string_helpers.h"
#include "platform/file_access.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/translated_message.h"

namespace quillet {

void MainWindow::mnuCopy_Click() {
    // With nothing selected the clipboard keeps what the reader copied before.
    QString text = front_->Document().View().SelectedCharacters();
    if (text.isEmpty()) return;
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    clip->setText(text);
}

void MainWindow::mnuCopyLink_Click() {
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    clip->setText(QString::fromStdString(linkAddress_));
}

namespace {
// Both the clipboard and, where the desktop has one, the selection (what a middle click
// or `xclip -o` pastes) take the text.
void CopyEverywhere(const std::string& text) {
    QString t = QString::fromStdString(text);
    QClipboard* clip = QApplication::clipboard();
    clip->setText(t);
    if (clip->supportsSelection()) clip->setText(t, QClipboard::Selection);
}
}  // namespace

void MainWindow::mnuCopyPlace_Click() {
    std::optional<PlaceAddress> place = CurrentPlace(*front_, engine().infoPath);
    if (!place) {
        StatusMessage(tr("This page is no node of a manual: there is no link to copy."));
        return;
    }
    std::string address = FormatPlaceAddress(*place);
    CopyEverywhere(address);
    StatusMessage(QString::fromStdString("Copied " + address));
}

void MainWindow::mnuCopyNodeName_Click() {
    std::string name = CurrentNodeName(*front_);
    if (name.empty()) {
        StatusMessage(tr("This page is no node of a manual: there is no name to copy."));
        return;
    }
    CopyEverywhere(name);
    StatusMessage(QString::fromStdString("Copied " + name));
}

void MainWindow::mnuSelectAll_Click() {
    // From the second character: the first is the line break after the node separator.
    RichTextView& v = front_->Document().View();
    v.SetSelStart(1);
    v.SetSelLength(static_cast<int32_t>(v.Text().size()));
}

void MainWindow::mnuOpenPlain_Click() {
    std::string fileName;
    if (!common_->ShowOpen(engine().doc->CurDir, AllFilesFilter(), fileName)) return;
    std::string text;
    if (engine().files.ReadWhole(fileName, text).status != ReadStatus::Ok) {
        dialogs_->MessageBox(EncodeText(TranslatedMessage({MessageId::ErrorOpening, {}})));
        return;
    }
    size_t lf = text.find('\n');
    if (lf != std::string::npos && lf > 0 && text[lf - 1] == '\r')
        text = ReplaceStr(text, "\r", "");
    // Shown in the view's base format: no links.
    front_->Document().View().Show(text, PresentPlainText(text));
}

void MainWindow::mnuAsc_Click() {
    std::string sel = front_->Document().View().SelText();
    if (sel.empty()) return;
    dialogs_->MessageBox(NumStr(static_cast<int32_t>(static_cast<unsigned char>(sel[0]))));
}

void MainWindow::mnuCharNum_Click() {
    dialogs_->MessageBox(NumStr(front_->Document().View().SelStart()));
}

}  // namespace quillet
