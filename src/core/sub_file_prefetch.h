// SPDX-License-Identifier: GPL-3.0-or-later
// Sub-files of a split document read, inflated and scanned for their nodes ahead of the
// loader, on a few threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/file_cache.h"
#include "core/shared_text.h"

namespace quillet {

class FileSystem;
class TextArena;

// The loader still takes the texts in the indirect table's order and enters their nodes
// itself, so the node table and every message come out as from reading them one after
// another; only the disk work overlaps.
class SubFilePrefetch {
  public:
    // Ahead of the loader: a few files beyond the one it waits for, so that a load that
    // stops early has not read much more than it used.
    SubFilePrefetch(FileSystem& fs, std::vector<std::string> paths);
    // In the background: every file, on at least one thread of its own, while the loader's
    // thread does other work; `allRead` is called, on one of those threads, once each file
    // is read (or failed).
    SubFilePrefetch(FileSystem& fs, std::vector<std::string> paths, std::function<void()> allRead);
    ~SubFilePrefetch();
    SubFilePrefetch(const SubFilePrefetch&) = delete;
    SubFilePrefetch& operator=(const SubFilePrefetch&) = delete;

    struct Result {
        bool ok = false;
        SharedText text;
        std::string actualPath;
        SubFileNodes nodes;
        std::exception_ptr error;  // what reading it threw, thrown again where it is used
    };
    // The finished result for a path, null when it is none of the paths. Jobs are taken in
    // order, so one not yet started is taken here rather than waited for.
    Result* Take(const std::string& path);
    // True once every file is read.
    bool AllRead();

  private:
    void Start(bool background);
    size_t Ahead() const;
    size_t NextJob(bool helper);
    void Help();
    void Work(bool once);

    // Threads at most, the loader's thread included.
    static constexpr size_t kPlainThreads = 1;
    static constexpr size_t kLargePlainThreads = 8;
    static constexpr size_t kManyPlainBytes = size_t(8) << 20;
    static constexpr size_t kCompressedThreads = 6;
    size_t threads_wanted_ = kPlainThreads;

    FileSystem& fs_;
    const std::vector<std::string> paths_;
    std::function<void()> allRead_;
    std::shared_ptr<TextArena> arena_;  // the texts' memory, together on huge pages
    std::unordered_map<std::string, size_t> index_;
    std::vector<Result> results_;
    std::mutex mutex_;  // guards the six below
    std::vector<char> done_;
    size_t finished_ = 0;  // jobs done
    size_t next_ = 0;      // the first job not yet taken
    size_t wanted_ = 0;    // the job the loader waits for last
    bool stop_ = false;
    bool started_ = false;           // every helper is made
    std::condition_variable ready_;  // a job is done
    std::condition_variable room_;   // the loader moved on, or the read-ahead stops
    std::vector<std::thread> threads_;
};

}  // namespace quillet
