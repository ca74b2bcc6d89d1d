// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/search_worker.h"

namespace quillet {

// Serves searches one at a time from a single pending slot. Submit overwrites the slot, so a query
// not yet picked up is dropped; Run empties it under the mutex but searches without holding it. A
// search is abandoned once latest_ has moved past its ticket, which the destructor also brings
// about. thread_ is declared last, so that everything Run uses exists before it starts.
SearchWorker::SearchWorker(Library& library, std::function<void(SearchAnswer)> answered)
    : library_(library), answered_(std::move(answered)), thread_([this] { Run(); }) {}

SearchWorker::~SearchWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++latest_;  // the search in hand is no longer wanted
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t SearchWorker::Submit(std::string query, size_t limit) {
    uint64_t ticket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ticket = ++latest_;
        pending_ = Query{std::move(query), limit, ticket};
    }
    wake_.notify_one();
    return ticket;
}

void SearchWorker::Run() {
    for (;;) {
        Query q;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            q = std::move(*pending_);
            pending_.reset();
        }
        auto superseded = [this, ticket = q.ticket] { return latest_ != ticket; };
        SearchAnswer a;
        a.ticket = q.ticket;
        a.hits = library_.Search(q.text, q.limit, false, superseded);
        // The hits may have been cut short, so they are dropped before Stale() is asked.
        if (superseded()) continue;
        a.stale = !library_.Updating() && library_.Stale();
        if (superseded()) continue;
        answered_(std::move(a));
    }
}

}  // namespace quillet
