// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

namespace quillet {

namespace {

constexpr std::chrono::milliseconds kPoll(20);

// One mutex per index path for the whole process, taken before the file lock: two
// updaters of one process then take turns here rather than through two open files.
std::shared_ptr<std::mutex> LocalMutex(const std::string& path) {
    static std::mutex guard;
    static std::map<std::string, std::weak_ptr<std::mutex>> all;
    std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<std::mutex> m = all[path].lock();
    if (!m) {
        m = std::make_shared<std::mutex>();
        all[path] = m;
    }
    return m;
}

}  // namespace

UpdateLock::~UpdateLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the flock
    if (localHeld_) local_->unlock();
}

bool UpdateLock::Acquire(const std::string& dbPath, const std::function<bool()>& cancelled,
                         const std::function<void()>& waiting) {
    bool told = false;
    auto wait = [&] {
        if (!told && waiting) waiting();
        told = true;
        std::this_thread::sleep_for(kPoll);
    };
    local_ = LocalMutex(dbPath);
    while (!local_->try_lock()) {
        if (cancelled()) return false;
        wait();
    }
    localHeld_ = true;
    fd_ = ::open((dbPath + "-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return true;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return true;
        }
        if (cancelled()) return false;
        wait();
    }
    return true;
}

}  // namespace quillet
