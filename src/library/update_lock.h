// SPDX-License-Identifier: GPL-3.0-or-later
// One update of an index at a time, among the threads of this process and among
// processes: a second updater waits for the first and then finds its work done, where
// taking turns at SQLite's write lock left it locked out.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace quillet {

class UpdateLock {
  public:
    UpdateLock() = default;
    ~UpdateLock();  // releases
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // Waits for the lock on the index at `dbPath` (a lock file beside it, "-lock"),
    // calling `waiting` once when another holds it. False when `cancelled` said to stop
    // first. When no lock file can be made the update goes ahead unlocked: SQLite's own
    // locks still keep the file sound.
    bool Acquire(const std::string& dbPath, const std::function<bool()>& cancelled,
                 const std::function<void()>& waiting);

  private:
    std::shared_ptr<std::mutex> local_;  // this process's updaters of the same file
    bool localHeld_ = false;
    int fd_ = -1;
};

}  // namespace quillet
