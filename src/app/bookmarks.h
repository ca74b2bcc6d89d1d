// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks file on disk, and the Bookmarks window that lists, opens, renames,
// reorders and deletes the bookmarks with the keyboard alone.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/bookmark_file.h"

class QListWidget;

namespace quillet {

class Dialogs;

// `$XDG_DATA_HOME/Quillet/bookmarks`, `~/.local/share/Quillet/bookmarks` without it.
std::string DefaultBookmarksPath();

enum class BookmarksRead { None, Read, Damaged };
// Reads the bookmarks; a file that is no bookmarks file (or too large to be one) is
// renamed with ".damaged", so that writing the list never replaces what it held.
BookmarksRead ReadBookmarksFile(const std::string& path, std::vector<Bookmark>& out);
// Replaces the file atomically (QSaveFile), its folder made when missing; false when it
// failed.
bool WriteBookmarksFile(const std::string& path, const std::vector<Bookmark>& marks);

class BookmarksDialog : public QDialog {
    Q_OBJECT
  public:
    // `changed` gets the whole list after each rename, move or delete; `open` the row
    // chosen (the window closes first).
    BookmarksDialog(QWidget* parent, std::vector<Bookmark> marks, Dialogs& dialogs,
                    std::function<void(const std::vector<Bookmark>&)> changed,
                    std::function<void(int)> open);
    QListWidget* List() const { return list_; }
    // The commands of its buttons and keys: Enter, F2, Alt+Up / Alt+Down, Delete.
    void OpenSelected();
    void RenameSelected();
    void MoveSelected(int by);
    void DeleteSelected();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill(int row);
    std::vector<Bookmark> marks_;
    Dialogs& dialogs_;
    std::function<void(const std::vector<Bookmark>&)> changed_;
    std::function<void(int)> open_;
    QListWidget* list_ = nullptr;
};

}  // namespace quillet
