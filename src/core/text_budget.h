// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the open documents' sub-file texts take, over all of them. Below a bound
// every text stays (the keep-everything cache); past it, whole sub-file texts of the
// documents behind the front one are let go, least recently used first, and read again
// when their document needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/engine.h"

namespace quillet {

class TextBudget {
  public:
    explicit TextBudget(size_t bound = DefaultBound()) : bound_(bound) {}

    // QUILLET_TEXT_BOUND (bytes, or with a K, M or G after the number) when set and
    // readable, else 1 GiB or a quarter of the machine's memory, whichever is smaller.
    static size_t DefaultBound();
    size_t Bound() const { return bound_; }
    void SetBound(size_t bound) { bound_ = bound; }
    // The sub-file text bytes counted, over every document.
    size_t Held() const { return held_; }

    // Counts the sub-file texts a document holds now: one new to the count is used now,
    // one it holds no longer leaves the count. Every text of the document in front is in
    // use; otherwise only the one of the node shown.
    void Account(Engine& e, bool front);
    // The document is closing (or is no longer one): none of its texts count.
    void Forget(const DocumentState& d);
    // Lets whole sub-file texts go, least recently used first, until the count is within
    // the bound: never one of `front`'s, nor of a document still being loaded. The number
    // let go.
    size_t Trim(const std::vector<Engine*>& documents, const Engine* front);

  private:
    struct Counted {
        size_t bytes = 0;
        const char* data = nullptr;  // tells a text read again from the one counted
        uint64_t used = 0;
        std::optional<FileIdentity> identity;
    };
    using Key = std::pair<const DocumentState*, int32_t>;
    void Use(Counted& c) { c.used = ++clock_; }
    std::map<Key, Counted> counted_;
    size_t bound_;
    size_t held_ = 0;
    uint64_t clock_ = 0;
};

// Lets sub-file `sub`'s text go from the document (its slot, the cache and the current
// file), to be read again by RestoreTexts. The bytes let go; 0 when it held none.
size_t ReleaseText(DocumentState& d, int32_t sub, std::optional<FileIdentity> identity);

// Reads every text the document let go again, each checked to be of the file it was read
// from (the same file, size and times); true when all are back as they were. When a file
// changed or cannot be read, the document is read anew from its main file as opening it
// does (its messages too: the node table is new), and false: the caller shows its node
// again. True at once when nothing was let go.
bool RestoreTexts(Engine& e);

}  // namespace quillet
