// SPDX-License-Identifier: GPL-3.0-or-later
// The library: one full-text index over every manual of the Info path, kept in an SQLite
// file that is only a cache (a missing, old or damaged file is rebuilt).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "library/library_contents.h"
#include "library/preview.h"
#include "library/search_query.h"

namespace quillet {

// One search result.
struct SearchHit {
    std::string manual;  // the manual's name, as in "(manual)node"; a man page's: "ls(1)"
    std::string node;    // the node's name as written, for the node jump; a page's section
    std::string file;    // the manual's main file, folder included ("" when not indexed)
    // 1-based, the node's header line being 1: the entry's line for an index hit, the
    // first matching line for a text hit, 0 for a hit on the node as a whole.
    int32_t line = 0;
    HitKind kind = HitKind::Text;
    std::string snippet;  // the matching line (the entry, the node name, a line of text), UTF-8
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // the hits in it: byte start, end
};

const char* KindName(HitKind kind);  // "index", "node", "text", "man"

struct UpdateProgress {
    int done = 0;          // manuals (and man pages) up to date
    int total = 0;         // manuals on the Info path, man pages of the man path
    bool waiting = false;  // another Quillet is updating the file: this update waits
};

// Whose the database file is. Quillet's own cache file is made anew whenever it holds no
// index of this version (if it is a regular file); a file the user named is replaced only
// when it is Quillet's index or holds nothing.
enum class IndexFileRole { Cache, Named };

// How the index can be used.
enum class IndexAccess {
    Writable,
    ReadOnly,  // the file or its folder cannot be written: searched, not updated
    Newer,     // a later Quillet's index: searched, not updated
    Refused,   // no index of Quillet's: neither searched nor touched
};

// The line that says why the index at `path` is not updated ("" when it is writable).
std::string AccessMessage(IndexAccess access, const std::string& path);

// A node of a readable manual that could not be read, so is not searched.
struct UnreadNode {
    std::string manual;
    std::string node;  // as written
};

struct UpdateReport {
    int total = 0;    // manuals on the Info path
    int indexed = 0;  // read and indexed in this update
    int removed = 0;  // dropped because they are gone
    int skipped = 0;  // manuals that cannot be read (now or before): not in the index
    // Manuals whose files' stamps moved, read to tell by their bytes whether they changed
    // (those that had not are not indexed again).
    int hashed = 0;
    bool cancelled = false;
    bool rebuilt = false;  // the database was missing, old or damaged and was made anew
    std::string error;     // a database failure that stopped the update ("" when none)
    IndexAccess access = IndexAccess::Writable;  // not Writable: nothing was updated
    bool stale = false;  // not writable, and some manual differs from the index
    // Of the manuals indexed in this update: nodes that could not be read, and manuals
    // with more nodes or sub-files than the reader holds, indexed in part.
    std::vector<UnreadNode> unread;
    std::vector<std::string> partial;
};

// What the index holds.
struct LibraryCounts {
    int manuals = 0;                        // indexed
    int nodes = 0;                          // of the manuals
    int skipped = 0;                        // manuals (and man pages) that could not be read
    int unread = 0;                         // nodes of readable manuals that could not be read
    std::vector<UnreadNode> firstUnread;    // the first few of them, in Info path order
    int partial = 0;                        // manuals indexed in part (too many nodes)
    std::vector<std::string> firstPartial;  // the first few of them
    int pages = 0;                          // man pages indexed
};

// The cache file of the library: $XDG_CACHE_HOME/Quillet/library.sqlite, else
// ~/.cache/Quillet/library.sqlite.
std::string DefaultLibraryFile();

class Library {
  public:
    // `dbPath` is the database file (its folder is made when missing); `folders` the
    // Info path, first to last.
    Library(std::string dbPath, std::vector<std::string> folders,
            IndexFileRole role = IndexFileRole::Cache);
    ~Library();  // cancels a running update and waits for it
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The man path whose pages are indexed too, each page a document of its own named
    // "ls(1)" with its sections as nodes; none unless set. Set before the first update.
    // Translations in the `languages`' folders (PageFiles) are indexed beside their pages,
    // as "ls(1)[de]".
    void SetManFolders(std::vector<std::string> folders, std::vector<std::string> languages = {}) {
        manFolders_ = std::move(folders);
        manLanguages_ = std::move(languages);
    }

    // Threads that make manuals and pages ready while an update writes them; 0 (the
    // default) takes half the machine's, at most 4.
    void SetPreparers(size_t threads) { preparers_ = threads; }

    using ProgressFn = std::function<void(const UpdateProgress&)>;

    // Brings the index up to date on this thread: manuals whose files' bytes changed are
    // indexed again (looked at only when a file's inode, size or times moved), new ones
    // added, removed ones dropped.
    UpdateReport Update(const ProgressFn& progress = {});
    // The same on a background thread; `done` is called there at the end.
    void StartUpdate(ProgressFn progress = {}, std::function<void(const UpdateReport&)> done = {});
    // Stops the running update after the manual in hand (what is committed stays).
    void Cancel();
    void Wait();
    bool Updating() const { return running_; }

    // The best `limit` results, best first. With `refresh`, a background update is started
    // first when a manual has changed; the search covers what is indexed so far.
    // `cancelled`, asked while SQLite works, stops the search early (it then gives
    // nothing): a newer query has made it useless.
    std::vector<SearchHit> Search(const std::string& query, size_t limit = 50, bool refresh = true,
                                  const std::function<bool()>& cancelled = {});

    // The result's node around its hit with the query's words marked (an empty text when
    // the node is no longer indexed).
    ResultPreview Preview(const SearchHit& hit, const std::string& query, int before = 3,
                          int after = 14);

    // True when some manual of the Info path differs from the index (reads no manual)
    // and an update may change that: after an update that failed (a full disk, say),
    // false until a manual's file, a folder of the Info path or the index file changes.
    bool Stale();
    // What is indexed so far (zeros when the file cannot be read).
    LibraryCounts Counts();
    // The manuals and man sections indexed so far (none when the file cannot be read).
    LibraryContents Contents();

    const std::string& path() const { return dbPath_; }
    // As the last opening of the file found it.
    IndexAccess Access() const { return access_; }

    struct Impl;

  private:
    UpdateReport UpdateNow(const ProgressFn& progress);
    // What a failed update is retried after a change of: the folders and the files in
    // them by size and modification time, the man path's folders, and which file the
    // index is.
    std::string Surroundings() const;
    bool HeldBack();

    std::string dbPath_;
    std::vector<std::string> folders_;
    std::vector<std::string> manFolders_;
    std::vector<std::string> manLanguages_;  // translations' folders, most wanted first
    IndexFileRole role_;
    size_t preparers_ = 0;
    std::atomic<IndexAccess> access_{IndexAccess::Writable};
    std::unique_ptr<Impl> impl_;
    std::thread worker_;
    bool Cancelled() const;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> stopping_{false};  // the library is going away
    std::atomic<bool> running_{false};
    std::atomic<bool> damaged_{false};  // a search met a damaged file
    std::mutex updateMutex_;            // one update at a time
    std::mutex workerMutex_;            // guards worker_
    std::mutex heldMutex_;              // guards failedAmid_
    std::string failedAmid_;            // the surroundings of the last failed update ("" when none)
};

}  // namespace quillet
