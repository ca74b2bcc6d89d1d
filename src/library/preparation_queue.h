// SPDX-License-Identifier: GPL-3.0-or-later
// Documents made ready for the index (read, inflated, split into nodes, decoded and
// compressed, man pages formatted) on a few threads, ahead of the one thread that writes
// them, and handed to it in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "library/built_manual.h"

namespace quillet {

class PreparationQueue {
  public:
    struct Job {
        std::function<BuiltManual()> prepare;
        size_t cost = 0;  // the text it is expected to hold, in bytes
    };

    // At most `threads` jobs run at once, and the jobs running or done and not yet taken
    // are at most twice as many and hold at most `budget` bytes of text between them,
    // except that a job larger than that runs when nothing else is in hand: memory stays
    // near the largest document's, and work runs only a little ahead of the writer.
    PreparationQueue(std::vector<Job> jobs, size_t threads, size_t budget);
    ~PreparationQueue();  // starts no more jobs and waits for those running
    PreparationQueue(const PreparationQueue&) = delete;
    PreparationQueue& operator=(const PreparationQueue&) = delete;

    // The next job's document, in the order given (waiting for it); false when every job
    // was taken or the queue was stopped. What a job threw is thrown here.
    bool Next(size_t& job, BuiltManual& out);
    // Starts no more jobs.
    void Stop();

  private:
    void Work();

    std::vector<Job> jobs_;
    size_t budget_;
    size_t mostInHand_ = 2;  // jobs started and not yet taken
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t started_ = 0;  // jobs started so far
    size_t taken_ = 0;    // jobs handed over so far
    size_t inHand_ = 0;   // the cost of the jobs started and not yet taken
    bool stopped_ = false;
    struct Done {
        BuiltManual manual;
        std::exception_ptr error;
    };
    std::map<size_t, Done> done_;
    std::vector<std::thread> threads_;
};

}  // namespace quillet
