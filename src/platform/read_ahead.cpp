// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/read_ahead.h"

#include <sys/stat.h>

#include <system_error>

namespace quillet {

namespace {

// Reads a file on a background thread and hands over its text only if the file opened later has
// the same device, inode, size and times. Start fills a single slot; Take and Drop join the thread
// before they look at its results, and a new Start has no effect until the slot is released. The
// mutex serialises the callers, while the thread's own code takes no lock, which lets them join it
// with the mutex held.
FileIdentity IdentityFrom(const struct stat& st) {
    FileIdentity out;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return out;
}

}  // namespace

bool IdentityOf(int fd, FileIdentity& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    out = IdentityFrom(st);
    return true;
}

bool IdentityOfPath(const std::string& path, FileIdentity& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    out = IdentityFrom(st);
    return true;
}

ReadAhead::~ReadAhead() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) thread_.join();
}

void ReadAhead::Start(const std::string& path, Reader read) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.load() || thread_.joinable()) return;
    name_ = path;
    ok_ = false;
    text_.reset();
    try {
        // The thread writes only the fields below, and they are read after it is joined.
        thread_ = std::thread([this, path, read = std::move(read)] {
            std::shared_ptr<const TextBuffer> text;
            FileIdentity id;
            bool ok = false;
            try {
                ok = read(path, text, id);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it counts as
                // a failed read.
                ok = false;
            }
            ok_ = ok;
            identity_ = id;
            text_ = ok ? std::move(text) : nullptr;
        });
        // Reached only if the thread was created; otherwise Take returns false at once.
        pending_.store(true, std::memory_order_release);
    } catch (const std::system_error&) {
        // No thread to spare: the file is read when it is asked for, as always.
    }
}

bool ReadAhead::Take(const std::string& name, const FileIdentity& opened,
                     std::shared_ptr<const TextBuffer>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_.load()) return false;
    if (thread_.joinable()) thread_.join();
    if (ok_ && identity_ == opened) {
        out = std::move(text_);
        Release();
        return true;
    }
    // A good text is kept when another file is asked for under a different name, since its own
    // file may still come.
    if (!ok_ || name == name_) Release();
    return false;
}

void ReadAhead::Drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) thread_.join();
    Release();
}

// Called with the mutex held and the thread joined, as it clears fields the thread writes.
void ReadAhead::Release() {
    text_.reset();
    ok_ = false;
    pending_.store(false, std::memory_order_release);
}

}  // namespace quillet
