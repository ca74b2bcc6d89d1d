// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the folders the library indexes while the Library page is shown, so a manual
// added, removed or replaced meanwhile is noticed without a query typed again. A burst
// of changes (an installation writing many files) is told once, when it has settled.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

namespace quillet {

class LibraryWatch : public QObject {
    Q_OBJECT
  public:
    explicit LibraryWatch(QObject* parent = nullptr);

    // Watches the Info path's folders and the manuals in them, and the man path's folders
    // with their manN folders (pages are too many to watch one by one).
    void Start(const std::vector<std::string>& infoFolders,
               const std::vector<std::string>& manFolders);
    // Watches nothing; a change told of but not yet settled is dropped.
    void Stop();
    bool Watching() const { return watching_; }
    QStringList Watched() const;

    // How long the folders stay quiet before a change is told.
    static constexpr int kSettleMs = 250;

  signals:
    // Something in the watched folders changed and has been quiet since.
    void changed();

  private:
    void OnChange();
    // Adds the folder and what is in it that is not watched yet (a file put back after
    // its removal is watched again).
    void WatchInfoFolder(const QString& folder);

    QFileSystemWatcher* watcher_ = nullptr;
    QStringList infoFolders_;
    QTimer settle_;
    bool watching_ = false;
};

}  // namespace quillet
