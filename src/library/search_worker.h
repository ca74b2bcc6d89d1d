// SPDX-License-Identifier: GPL-3.0-or-later
// Library searches on a thread of their own, so that a window typing a query never waits
// for one: the newest query wins, and a search that a newer one supersedes is stopped
// inside SQLite rather than run to its end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/library.h"

namespace quillet {

struct SearchAnswer {
    uint64_t ticket = 0;  // as Submit gave it
    std::vector<SearchHit> hits;
    bool stale = false;  // no update runs, and some manual differs from the index
};

class SearchWorker {
  public:
    // `answered` is called on the worker's thread with the answer to the newest query,
    // and only while no newer one was submitted.
    SearchWorker(Library& library, std::function<void(SearchAnswer)> answered);
    ~SearchWorker();  // stops the search in hand and waits for the thread
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Supersedes every query not answered yet; gives the new query's ticket.
    uint64_t Submit(std::string query, size_t limit);
    uint64_t Latest() const { return latest_; }

  private:
    void Run();

    Library& library_;
    std::function<void(SearchAnswer)> answered_;
    std::mutex mutex_;
    std::condition_variable wake_;
    struct Query {
        std::string text;
        size_t limit = 0;
        uint64_t ticket = 0;
    };
    std::optional<Query> pending_;
    bool stopping_ = false;
    std::atomic<uint64_t> latest_{0};
    std::thread thread_;
};

}  // namespace quillet
