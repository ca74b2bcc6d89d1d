// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/preparation_queue.h"

#include <utility>

namespace quillet {

// Worker threads claim jobs by index from started_, run them with mutex_ released and leave each
// outcome in done_, from which Next takes index taken_, so results come out in order whichever job
// ends first. Workers and the consumer wait on one condition variable, so a change is told with
// notify_all.
PreparationQueue::PreparationQueue(std::vector<Job> jobs, size_t threads, size_t budget)
    : jobs_(std::move(jobs)), budget_(budget) {
    if (threads < 1) threads = 1;
    if (threads > jobs_.size()) threads = jobs_.size();
    mostInHand_ = 2 * threads;
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

PreparationQueue::~PreparationQueue() {
    Stop();
    for (std::thread& t : threads_) t.join();
}

void PreparationQueue::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

void PreparationQueue::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Jobs start in order, so the one the writer waits for is always started first.
        changed_.wait(lock, [this] {
            // started_ == taken_ means nothing is in hand, which lets a job over the budget run
            // alone. Otherwise, with a budget of 100, a job of 50 waits while one of 60 is
            // untaken.
            return stopped_ || started_ == jobs_.size() || started_ == taken_ ||
                   (started_ - taken_ < mostInHand_ && inHand_ + jobs_[started_].cost <= budget_);
        });
        if (stopped_ || started_ == jobs_.size()) return;
        const size_t i = started_++;
        inHand_ += jobs_[i].cost;
        lock.unlock();
        Done d;
        try {
            d.manual = jobs_[i].prepare();
        } catch (...) {
            // Kept for Next, as an exception leaving a thread's function would end the program.
            d.error = std::current_exception();
        }
        // Needs no lock: index i is this thread's alone, and the others read only the job's cost.
        jobs_[i].prepare = nullptr;  // what it held goes now
        lock.lock();
        done_.emplace(i, std::move(d));
        changed_.notify_all();
    }
}

bool PreparationQueue::Next(size_t& job, BuiltManual& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (taken_ == jobs_.size()) return false;
    // After a stop, a job already started is still waited for and handed over.
    changed_.wait(lock, [this] { return done_.count(taken_) || (stopped_ && taken_ >= started_); });
    auto it = done_.find(taken_);
    if (it == done_.end()) return false;
    Done d = std::move(it->second);
    done_.erase(it);
    job = taken_;
    inHand_ -= jobs_[taken_].cost;
    ++taken_;
    changed_.notify_all();
    lock.unlock();
    // taken_ has moved on by now, so a call after the throw gets the following job.
    if (d.error) std::rethrow_exception(d.error);
    out = std::move(d.manual);
    return true;
}

}  // namespace quillet
