// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bookmarks.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/capped_read.h"
#include "platform/dialogs.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/text_codec.h"

namespace quillet {

// Finds, reads and writes the bookmarks file, and runs the window in which the list is edited. The
// window works on its own copy, marks_; its buttons and keys end in the same few methods, which
// act on the current row. A rename, move or delete changes marks_, refills the list widget and
// hands the whole list to changed_. Rows of the widget and of marks_ must stay in step, because a
// row number is all that open_ receives.
std::string DefaultBookmarksPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // Only an absolute path counts: unset, empty or relative, such as "data", the variable is
    // passed over for the folder under HOME.
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.local/share";
    }
    return base + "/Quillet/bookmarks";
}

BookmarksRead ReadBookmarksFile(const std::string& path, std::vector<Bookmark>& out) {
    std::string text;
    if (!ReadCapped(path, kBookmarkFileLimit, text)) return BookmarksRead::None;
    std::optional<std::vector<Bookmark>> marks = ParseBookmarks(text);
    if (!marks) {
        std::error_code ec;
        // With an error_code a rename that fails does not throw. `out` keeps what it had, as it
        // does when the file does not open.
        std::filesystem::rename(path, path + ".damaged", ec);
        return BookmarksRead::Damaged;
    }
    out = std::move(*marks);
    return BookmarksRead::Read;
}

bool WriteBookmarksFile(const std::string& path, const std::vector<Bookmark>& marks) {
    std::error_code ec;
    // The error is not looked at here: without the folder the open below fails, and that gives the
    // false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    std::string text = FormatBookmarks(marks);
    if (f.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        // A short write is given up, which leaves the old file in place; only commit() puts the
        // new text there.
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

BookmarksDialog::BookmarksDialog(QWidget* parent, std::vector<Bookmark> marks, Dialogs& dialogs,
                                 std::function<void(const std::vector<Bookmark>&)> changed,
                                 std::function<void(int)> open)
    : QDialog(parent),
      marks_(std::move(marks)),
      dialogs_(dialogs),
      changed_(std::move(changed)),
      open_(std::move(open)) {
    setObjectName("frmBookmarks");
    setWindowTitle(tr("Bookmarks"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        tr("&Bookmarks (Enter opens, F2 renames, Alt+Up and Alt+Down move, Delete deletes):"),
        this);
    label->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName("lstBookmarks");
    ShowFocusFrame(list_);
    list_->installEventFilter(this);
    label->setBuddy(list_);
    auto* buttons = new QDialogButtonBox(this);
    auto button = [&](const char* name, const QString& text, auto&& run) {
        QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
        b->setObjectName(name);
        // Enter in the list also reaches the dialog, which would press an auto-default button.
        // With none, Enter only opens the row, through itemActivated.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
    };
    button("cmdOpen", tr("&Open"), [this] { OpenSelected(); });
    button("cmdRename", tr("&Rename ..."), [this] { RenameSelected(); });
    button("cmdUp", tr("Move &Up"), [this] { MoveSelected(-1); });
    button("cmdDown", tr("Move Do&wn"), [this] { MoveSelected(1); });
    button("cmdDelete", tr("&Delete"), [this] { DeleteSelected(); });
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(list_, &QListWidget::itemActivated, this, [this] { OpenSelected(); });
    Fill(0);
    resize(520, 360);
    list_->setFocus();
}

void BookmarksDialog::Fill(int row) {
    list_->clear();
    for (const Bookmark& b : marks_) {
        auto* item = new QListWidgetItem(QString::fromStdString(b.title), list_);
        item->setToolTip(QString::fromStdString((b.isFile ? b.manual : "(" + b.manual + ")") +
                                                (b.isFile ? " " : "") + b.node));
    }
    // The row is clamped, so after the last of three is deleted row 2 becomes row 1. An empty list
    // is left without a current row; currentRow() is then -1 and the commands return early.
    if (!marks_.empty()) list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
}

void BookmarksDialog::OpenSelected() {
    int row = list_->currentRow();
    if (row < 0) return;
    // The row is read before the window closes. accept() only schedules the deletion that
    // WA_DeleteOnClose asks for, so open_ can still be called after it.
    accept();
    open_(row);
}

void BookmarksDialog::RenameSelected() {
    int row = list_->currentRow();
    if (row < 0) return;
    Bookmark& b = marks_[static_cast<size_t>(row)];
    std::string title = dialogs_.InputBox(EncodeText(tr("Title of the bookmark:")), b.title);
    if (title.empty() || title == b.title) return;  // cancelled, or unchanged
    b.title = title;
    Fill(row);
    changed_(marks_);
}

void BookmarksDialog::MoveSelected(int by) {
    int row = list_->currentRow();
    int to = row + by;
    // At either end nothing moves and changed_ is not called. The swap moves a bookmark by one
    // place, which holds for the steps of -1 and 1 used here; a longer step would exchange two
    // bookmarks.
    if (row < 0 || to < 0 || to >= static_cast<int>(marks_.size())) return;
    std::swap(marks_[static_cast<size_t>(row)], marks_[static_cast<size_t>(to)]);
    Fill(to);
    changed_(marks_);
}

void BookmarksDialog::DeleteSelected() {
    int row = list_->currentRow();
    if (row < 0) return;
    marks_.erase(marks_.begin() + row);
    Fill(row);
    changed_(marks_);
}

bool BookmarksDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_ || event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so that the keypad's arrows and Delete work too. Other modifiers
    // must match exactly; a key not taken here goes on to the list.
    Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && k->key() == Qt::Key_F2) {
        RenameSelected();
        return true;
    }
    if (mods == Qt::NoModifier && k->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    if (mods == Qt::AltModifier && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        MoveSelected(k->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    return false;
}

}  // namespace quillet
