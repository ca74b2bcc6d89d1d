// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Bookmarks menu, Go > History and the bookmarks kept on disk.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "app/bookmarks.h"
#include "app/history_dialog.h"
#include "app/main_window.h"
#include "app/place_address.h"
#include "app/tab_place.h"
#include "core/info_path.h"
#include "core/node_jump.h"
#include "core/node_ref.h"
#include "lib/string_helpers.h"
#include "nav/history.h"
#include "platform/qt/text_codec.h"

namespace quillet {

// Ties the window's history list and its bookmarks to menus and dialogs. The menu items, the Add
// command and the Bookmarks window share bookmarks_, which ReadBookmarks fills from disk once,
// when first needed. A change to the list ends in SaveBookmarks, which rebuilds the menu items and
// then writes the file. A bookmark chosen in the menu or in the window goes to OpenBookmark, which
// looks for the manual before it jumps to the node.
void MainWindow::mnuHistory_Click() {
    const DocumentState& d = *engine().doc;
    if (d.HistLen == 0) {
        StatusMessage(tr("This document has no history yet."));
        return;
    }
    std::vector<std::string> entries;
    // History is counted from 1, so entry 1 lands at index 0 of `entries`; HistPos is passed on in
    // the document's own count.
    for (int i = 1; i <= d.HistLen; ++i) {
        const NodeRef& r = d.History[static_cast<size_t>(i)];
        entries.push_back(r.hasFile ? "(" + ManualName(r.file) + ")" + r.node : r.node);
    }
    auto* dialog = new HistoryDialog(this, entries, d.HistPos);
    // open() returns at once and the choice comes later by signal, so the tab is remembered here.
    // The pointer is only compared with front_, not followed.
    DocumentTab* tab = front_;
    connect(dialog, &HistoryDialog::entryChosen, this, [this, tab](int entry) {
        // Window-modal, so the document is still the front one.
        if (tab != front_) return;
        RunCommand([&] { GoToHistoryEntry(engine(), entry); });
    });
    dialog->open();
}

void MainWindow::BuildBookmarksMenu() {
    auto on = [this](QAction* a, auto&& handler) {
        connect(a, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
    };
    mnuBookmarkList = menuBar()->addMenu(tr("&Bookmarks"));
    mnuBookmarkList->setObjectName("mnuBookmarkList");
    on(AddAction(mnuBookmarkList, Command::AddBookmark, tr("&Add Bookmark ...")),
       [this] { mnuAddBookmark_Click(); });
    on(AddAction(mnuBookmarkList, Command::Bookmarks, tr("&Bookmarks ...")),
       [this] { mnuBookmarks_Click(); });
    // The list is read when the menu first opens (or a bookmark is added), not at start.
    connect(mnuBookmarkList, &QMenu::aboutToShow, this, [this] {
        if (!bookmarksRead_) FillBookmarksMenu();
    });
}

void MainWindow::ReadBookmarks() {
    if (bookmarksRead_) return;
    // Set before the read, so a missing or damaged file is tried once only and the list in memory
    // stands from then on.
    bookmarksRead_ = true;
    if (bookmarksPath_.empty()) return;  // kept for this window only (tests)
    if (ReadBookmarksFile(bookmarksPath_, bookmarks_) == BookmarksRead::Damaged) {
        StatusMessage(tr("The bookmarks file was damaged; it is kept as %1.damaged.")
                          .arg(QString::fromStdString(bookmarksPath_)));
    }
}

void MainWindow::SaveBookmarks() {
    // The menu comes first, so it shows the change even when there is no path or the write fails.
    FillBookmarksMenu();
    if (bookmarksPath_.empty()) return;
    if (!WriteBookmarksFile(bookmarksPath_, bookmarks_))
        dialogs_->MessageBox(EncodeText(tr("The bookmarks were not saved to \"%1\".")
                                            .arg(QString::fromStdString(bookmarksPath_))));
}

void MainWindow::FillBookmarksMenu() {
    ReadBookmarks();
    for (QAction* a : bookmarkItems_) {
        mnuBookmarkList->removeAction(a);
        delete a;
    }
    bookmarkItems_.clear();
    // The separator is kept among the items, so the next rebuild takes it away with them; an empty
    // list has none.
    if (!bookmarks_.empty()) bookmarkItems_.push_back(mnuBookmarkList->addSeparator());
    for (size_t i = 0; i < bookmarks_.size(); ++i) {
        QString title = QString::fromStdString(bookmarks_[i].title);
        // A doubled "&" shows as one: "R&D" becomes "R&&D". This must come before the number is
        // put in front, whose single "&" marks its key.
        title.replace('&', "&&");
        // The first nine have a number to choose them by.
        if (i < 9) title = QString("&%1 %2").arg(i + 1).arg(title);
        QAction* a = mnuBookmarkList->addAction(title);
        a->setObjectName(QString("mnuBookmark%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, i] {
            if (i < bookmarks_.size()) RunCommand([&] { OpenBookmark(bookmarks_[i]); });
        });
        bookmarkItems_.push_back(a);
    }
}

void MainWindow::mnuAddBookmark_Click() {
    std::optional<PlaceAddress> place = CurrentPlace(*front_, engine().infoPath);
    if (!place) {
        StatusMessage(tr("This page is no node of a manual: there is nothing to bookmark."));
        return;
    }
    std::string title = dialogs_->InputBox(EncodeText(tr("Title of the bookmark:")),
                                           place->node.empty() ? "Top" : place->node);
    if (title.empty()) return;
    // The list must be read before the new bookmark is added: SaveBookmarks gets to ReadBookmarks
    // through the menu, and a first read there would replace the list with the file's and lose the
    // addition.
    ReadBookmarks();
    if (bookmarks_.size() >= kBookmarkLimit) {
        dialogs_->MessageBox(EncodeText(
            tr("There are %1 bookmarks already; delete some in the Bookmarks window first.")
                .arg(kBookmarkLimit)));
        return;
    }
    Bookmark b;
    b.title = title;
    b.isFile = place->isFile;
    b.manual = place->manual;
    b.node = place->node;
    b.line = std::max(1, place->line);
    bookmarks_.push_back(std::move(b));
    SaveBookmarks();
    StatusMessage(tr("Bookmark added: %1").arg(QString::fromStdString(title)));
}

void MainWindow::mnuBookmarks_Click() {
    ReadBookmarks();
    // The window edits a copy and sends the whole list back after each change, so a row it asks to
    // open means the same bookmark in bookmarks_.
    auto* dialog = new BookmarksDialog(
        this, bookmarks_, *dialogs_,
        [this](const std::vector<Bookmark>& marks) {
            bookmarks_ = marks;
            SaveBookmarks();
        },
        [this](int row) {
            if (row >= 0 && static_cast<size_t>(row) < bookmarks_.size()) {
                Bookmark b = bookmarks_[static_cast<size_t>(row)];
                RunCommand([&] { OpenBookmark(b); });
            }
        });
    bookmarksDialog_ = dialog;
    dialog->open();
}

void MainWindow::OpenBookmark(const Bookmark& b) {
    Engine& e = engine();
    std::string file = b.manual;
    if (b.isFile) {
        // A bookmark on "/x/a.info" still opens when only "/x/a.info.gz" is there.
        if (!IsRegularFile(b.manual) && !IsRegularFile(b.manual + ".gz")) {
            dialogs_->MessageBox(EncodeText(
                tr("Cannot open \"%1\": there is no such file.").arg(DecodeText(b.manual))));
            return;
        }
        SetCurDir(*e.doc, GetPath(b.manual));
        file = StripPath(b.manual);
    } else if (file != "dir") {
        std::vector<std::string> folders{e.doc->CurDir};
        folders.insert(folders.end(), e.infoPath.begin(), e.infoPath.end());
        if (FolderHolding(file, folders).empty()) {
            dialogs_->MessageBox(EncodeText(
                tr("No manual \"%1\" was found on the Info path.").arg(DecodeText(file))));
            return;
        }
    }
    // The node by its name, at its line (the last one when the node has grown shorter).
    messages_->Hold();
    bool shown = GoToNode(e, NodeRef::InFile(file, b.node), true);
    std::vector<std::string> told = messages_->Release();
    if (shown) {
        for (const std::string& m : told) dialogs_->MessageBox(m);
        ShowLineAtTop(b.line);
        return;
    }
    // A node that is gone: the manual's Top, and a word of why.
    messages_->Hold();
    // An empty node gets no second try; the && stops before GoToNode is called.
    bool top = !b.node.empty() && GoToNode(e, NodeRef::InFile(file, "Top"), true);
    std::vector<std::string> toldTop = messages_->Release();
    if (top) {
        StatusMessage(
            tr("The node \"%1\" is no longer in %2; its Top is shown.")
                .arg(QString::fromStdString(b.node), QString::fromStdString(ManualName(file))));
        return;
    }
    // Both tries failed. Only the first message of the first try is shown, since that one is about
    // the node the bookmark names; those about Top are dropped.
    if (!told.empty()) dialogs_->MessageBox(told.front());
}

}  // namespace quillet
