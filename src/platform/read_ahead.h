// SPDX-License-Identifier: GPL-3.0-or-later
// A file read on a thread of its own before it is asked for: the window starts reading
// the file it was started with while it builds its widgets, and the loader's read of
// that file then takes the text instead of reading it again.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/text_buffer.h"

namespace quillet {

// What tells one file on disk from another, and from itself after a change.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;  // the inode's change time: an edit with its time put back
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// The identity of an open file; false when it cannot be had.
bool IdentityOf(int fd, FileIdentity& out);
// The identity of the file a path names now; false when it cannot be had.
bool IdentityOfPath(const std::string& path, FileIdentity& out);

class ReadAhead {
  public:
    // Reads a whole file; true with its text and the identity of the file it opened.
    using Reader = std::function<bool(
        const std::string& path, std::shared_ptr<const TextBuffer>& text, FileIdentity& opened)>;
    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();  // waits for a read still running

    // Starts reading `path`; ignored while an earlier read ahead is held.
    void Start(const std::string& path, Reader read);
    // True while a text read ahead may still be taken.
    bool Pending() const { return pending_.load(std::memory_order_acquire); }
    // Gives the text read ahead when it is of the file open as `opened` (the same file,
    // unchanged), waiting for the read to end, and lets it go. A read under the same
    // name that finds another file lets it go too: the file has changed since.
    bool Take(const std::string& name, const FileIdentity& opened,
              std::shared_ptr<const TextBuffer>& out);
    // Lets go of a text no read has taken (waiting for the read to end).
    void Drop();

  private:
    void Release();
    std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> pending_{false};
    std::string name_;
    bool ok_ = false;
    FileIdentity identity_;
    std::shared_ptr<const TextBuffer> text_;
};

}  // namespace quillet
