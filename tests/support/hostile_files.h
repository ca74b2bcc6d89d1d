// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs made to hurt a reader, built in the test (nothing large is kept on disk):
// gzip data with lying trailers, bombs, FIFOs and sparse files, and what a test needs
// to see their cost (peak resident memory) and to survive a reader that blocks.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace quillet::testing {

inline std::string Gzip(const std::string& data, int level = 9) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The gzip trailer's size field (the last four bytes) set to `size`.
inline std::string WithTrailerSize(std::string gz, uint32_t size) {
    for (int i = 0; i < 4; ++i)
        gz[gz.size() - 4 + static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    return gz;
}

// A gzip file of `members` members, each `memberBytes` zero bytes: a bomb of
// members * memberBytes bytes that is cheap to make (and, at level 1, to decode).
inline std::string ZeroMembers(size_t memberBytes, int members) {
    std::string one = Gzip(std::string(memberBytes, '\0'), 1);
    std::string all;
    all.reserve(one.size() * static_cast<size_t>(members));
    for (int i = 0; i < members; ++i) all += one;
    return all;
}

// The process's peak resident memory so far.
inline size_t PeakResidentBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<size_t>(u.ru_maxrss) * 1024;
}

// A file of `size` bytes that takes no room on disk, beginning with `head`.
inline void MakeSparse(const std::string& path, uint64_t size, const std::string& head = "") {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (!head.empty() && ::write(fd, head.data(), head.size()) < 0) {
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    }
    ::close(fd);
}

// Runs `work` on a thread and waits up to `limit` for it. When it has not finished by
// then, `release` is called until it has (a FIFO opened for writing frees a reader
// blocked on it) and the result is false.
inline bool FinishesWithin(std::chrono::milliseconds limit, const std::function<void()>& work,
                           const std::function<void()>& release) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread t(std::move(task));
    bool inTime = done.wait_for(limit) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) release();
    t.join();
    return inTime;
}

// Frees readers blocked opening the FIFO at `path`.
inline void ReleaseFifo(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

// A FIFO that tells whether anything opened it, without letting the opener block: a
// thread keeps opening it for writing, which succeeds only while a reader has it open,
// and closes it at once, so that reader is freed and reads nothing.
class FifoTrap {
  public:
    explicit FifoTrap(std::string path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        watcher_ = std::thread([this] {
            while (!stop_) {
                int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++opened_;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoTrap() {
        stop_ = true;
        watcher_.join();
        ::unlink(path_.c_str());
    }
    bool Made() const { return made_; }
    // How often a reader was found holding the FIFO open.
    int Opened() const { return opened_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> opened_{0};
    std::thread watcher_;
};

}  // namespace quillet::testing
