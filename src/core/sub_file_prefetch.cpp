// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sub_file_prefetch.h"

#include <algorithm>
#include <cstdlib>

#include "platform/file_access.h"

namespace quillet {

SubFilePrefetch::SubFilePrefetch(FileSystem& fs, std::vector<std::string> paths)
    : fs_(fs), paths_(std::move(paths)), results_(paths_.size()), done_(paths_.size(), 0) {
    Start(false);
}

SubFilePrefetch::SubFilePrefetch(FileSystem& fs, std::vector<std::string> paths,
                                 std::function<void()> allRead)
    : fs_(fs),
      paths_(std::move(paths)),
      allRead_(std::move(allRead)),
      results_(paths_.size()),
      done_(paths_.size(), 0) {
    Start(true);
}

void SubFilePrefetch::Start(bool background) {
    for (size_t k = 0; k < paths_.size(); ++k) index_.emplace(paths_[k], k);
    FileSystem::ReadPlan plan = fs_.PlanReads(paths_);
    arena_ = std::move(plan.arena);
    // The loader's own thread works too, so one core fewer is asked for.
    const size_t cores = std::max(2u, std::thread::hardware_concurrency());
    // Inflating is work for the processor, which more threads share. Reading plain
    // text is mostly the system copying it into fresh memory: threads copy a large
    // document faster (measured on 15 cores, 20 MB in 21 files: 1 thread 12.3 ms,
    // 4 threads 9.7 ms, 8 threads 7.5 ms), while for a small one starting them costs
    // more than they save.
    if (plan.compressed * 2 >= paths_.size()) {
        threads_wanted_ = kCompressedThreads;
    } else {
        threads_wanted_ = plan.bytes >= kManyPlainBytes ? kLargePlainThreads : kPlainThreads;
    }
    size_t helpers =
        paths_.empty() ? 0 : std::min({cores - 1, paths_.size() - 1, threads_wanted_ - 1});
    // In the background nobody else reads: at least one thread does.
    if (background) {
        helpers = std::max<size_t>(helpers, paths_.empty() ? 0 : 1);
        wanted_ = paths_.size();
    }
    try {
        for (size_t w = 0; w < helpers; ++w) threads_.emplace_back([this] { Help(); });
    } catch (const std::exception&) {
        // No thread or no memory for one: fewer helpers only means less overlap, and
        // the loader's thread takes the rest.
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
    }
    room_.notify_all();
}

SubFilePrefetch::~SubFilePrefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
    if (arena_) arena_->Trim();
}

SubFilePrefetch::Result* SubFilePrefetch::Take(const std::string& path) {
    auto it = index_.find(path);
    if (it == index_.end()) return nullptr;
    const size_t k = it->second;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = std::max(wanted_, k);
    }
    room_.notify_all();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (next_ > k) {
                ready_.wait(lock, [&] { return done_[k] != 0; });
                return &results_[k];
            }
        }
        Work(true);
    }
}

bool SubFilePrefetch::AllRead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_ == paths_.size();
}

// Helpers keep this many jobs ahead of the one the loader waits for at most.
size_t SubFilePrefetch::Ahead() const { return 2 * threads_wanted_; }

// The next job to run; none (npos) when all are taken or the read-ahead stops.
size_t SubFilePrefetch::NextJob(bool helper) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (helper)
        room_.wait(lock,
                   [&] { return stop_ || next_ >= paths_.size() || next_ <= wanted_ + Ahead(); });
    if (stop_ || next_ >= paths_.size()) return std::string::npos;
    return next_++;
}

// A helper's life. Making a thread maps its stack, and a thread's first allocation maps
// its heap; both wait while another thread is filling fresh pages, which for a large
// document held up the making of the later helpers by milliseconds. So each helper
// makes its heap, then all wait until the last is made, and only then start reading.
void SubFilePrefetch::Help() {
    void* volatile heap = std::malloc(64);
    std::free(heap);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return started_; });
    }
    Work(false);
}

// Takes jobs until none is left, or just one for the loader's thread.
void SubFilePrefetch::Work(bool once) {
    for (;;) {
        const size_t k = NextJob(!once);
        if (k == std::string::npos) return;
        Result& r = results_[k];
        try {
            std::shared_ptr<const TextBuffer> data;
            ReadOutcome got = arena_ ? fs_.ReadBufferIn(paths_[k], data, *arena_)
                                     : fs_.ReadBuffer(paths_[k], data);
            // Positions are 32-bit; a larger file cannot be a document here.
            if (got.status == ReadStatus::Ok && data->view().size() < 0x7FFFFFF0u) {
                r.ok = true;
                r.text = SharedText(std::move(data));
                r.actualPath = got.actualPath;
                CollectNodes(r.text.view(), r.nodes);
            }
        } catch (...) {
            r.error = std::current_exception();
        }
        bool all = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_[k] = 1;
            all = ++finished_ == paths_.size();
        }
        ready_.notify_all();
        if (all && allRead_) allRead_();
        if (once) return;
    }
}

}  // namespace quillet
