// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/library_watch.h"

#include <QDir>
#include <QSet>

namespace quillet {

// Tells of changes in the watched folders once they have been quiet for the settle time. Start
// makes a watcher whose signals end in OnChange, which restarts the single-shot timer, and the
// timer's end emits the change. Info folders are listed again at each change of theirs, to take in
// new files.
LibraryWatch::LibraryWatch(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &LibraryWatch::changed);
}

void LibraryWatch::Start(const std::vector<std::string>& infoFolders,
                         const std::vector<std::string>& manFolders) {
    // Must come first: it deletes an earlier watcher and empties the folder list, which would
    // otherwise make the loop below skip folders already seen.
    Stop();
    watching_ = true;
    // A watcher of its own each time: stopping releases every watch at once.
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& dir) {
        if (infoFolders_.contains(dir)) WatchInfoFolder(dir);
        OnChange();
    });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { OnChange(); });
    for (const std::string& f : infoFolders) {
        const QString folder = QDir::cleanPath(QString::fromStdString(f));
        // Cleaned paths make "/a/info/" and "/a/info" one folder, watched once.
        if (infoFolders_.contains(folder)) continue;
        infoFolders_ << folder;
        WatchInfoFolder(folder);
    }
    QStringList dirs;
    for (const std::string& f : manFolders) {
        const QString folder = QDir::cleanPath(QString::fromStdString(f));
        QDir dir(folder);
        if (!dir.exists()) continue;
        dirs << folder;
        for (const QString& sub : dir.entryList({"man?*"}, QDir::Dirs | QDir::NoDotAndDotDot))
            dirs << dir.filePath(sub);
    }
    if (!dirs.isEmpty()) watcher_->addPaths(dirs);
}

void LibraryWatch::WatchInfoFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) return;
    // Qt drops a removed file from these lists, so one put back counts as new here.
    const QStringList watched = watcher_->files() + watcher_->directories();
    const QSet<QString> present(watched.begin(), watched.end());
    QStringList add;
    if (!present.contains(folder)) add << folder;
    // Files too: a manual written over in place changes nothing of its folder's.
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString path = dir.filePath(name);
        if (!present.contains(path)) add << path;
    }
    if (!add.isEmpty()) watcher_->addPaths(add);
}

void LibraryWatch::Stop() {
    watching_ = false;
    settle_.stop();
    infoFolders_.clear();
    delete watcher_;
    watcher_ = nullptr;
}

QStringList LibraryWatch::Watched() const {
    return watcher_ ? watcher_->directories() + watcher_->files() : QStringList();
}

void LibraryWatch::OnChange() {
    // Starting a running timer begins its wait again: changes at 0, 100 and 200 ms are told once,
    // at about 450 ms.
    if (watching_) settle_.start();
}

}  // namespace quillet
