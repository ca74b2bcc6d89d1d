// Copy and Select All on the document view, and the hidden Utilities menu.
#include <QApplication>
#include <QClipboard>

#include "app/main_window.h"
#include "core/open_commands.h"
#include "lib/string_helpers.h"
#include "platform/file_access.h"

namespace quillet {

void MainWindow::mnuCopy_Click() {
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    clip->setText(RichText->SelectedCharacters());
}

void MainWindow::mnuSelectAll_Click() {
    // From the second character: the first is the line break after the node separator.
    RichText->SetSelStart(1);
    RichText->SetSelLength(static_cast<int32_t>(RichText->Text().size()));
}

void MainWindow::mnuOpenPlain_Click() {
    std::string fileName;
    if (!common_->ShowOpen(engine_->doc->CurDir, kAllFilesFilter, fileName)) return;
    std::string text;
    if (engine_->files.ReadWhole(fileName, text).status != ReadStatus::Ok) {
        dialogs_->MessageBox("Error opening file.");
        return;
    }
    size_t lf = text.find('\n');
    if (lf != std::string::npos && lf > 0 && text[lf - 1] == '\r') text = ReplaceStr(text, "\r", "");
    RichText->SetCoding("");
    RichText->SetText(text);
}

void MainWindow::mnuAsc_Click() {
    std::string sel = RichText->SelText();
    if (sel.empty()) return;
    dialogs_->MessageBox(NumStr(static_cast<int32_t>(static_cast<unsigned char>(sel[0]))));
}

void MainWindow::mnuCharNum_Click() { dialogs_->MessageBox(NumStr(RichText->SelStart())); }

}  // namespace quillet
