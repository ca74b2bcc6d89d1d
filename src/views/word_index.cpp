// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/word_index.h"

#include <cstring>
#include <limits>

namespace quillet {

namespace {

// A quick hash of a word: eight bytes at a time, mixed by multiplication.
uint32_t HashWord(std::string_view w) {
    constexpr uint64_t kMul = 0xff51afd7ed558ccdull;
    // The length goes into the seed because the tail below is padded with zero bytes: otherwise a
    // word and the same word with a zero byte after it would hash alike.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ w.size();
    size_t i = 0;
    for (; i + 8 <= w.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, w.data() + i, 8);
        h = (h ^ v) * kMul;
        h ^= h >> 32;
    }
    if (i < w.size()) {
        uint64_t v = 0;  // the last bytes, one by one: most words are this short
        for (size_t k = w.size(); k > i; --k) v = (v << 8) | static_cast<unsigned char>(w[k - 1]);
        h = (h ^ v) * kMul;
        h ^= h >> 32;
    }
    return static_cast<uint32_t>(h ^ (h >> 29));
}

// Equality of two words, without a library call for the short ones.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 16) return std::memcmp(a.data(), b.data(), a.size()) == 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Counts stop at the largest value rather than wrap.
uint32_t AddCounts(uint32_t a, uint32_t b) {
    return b > std::numeric_limits<uint32_t>::max() - a ? std::numeric_limits<uint32_t>::max()
                                                        : a + b;
}

}  // namespace

std::string_view WordIndex::Word(int32_t word) const {
    size_t w = static_cast<size_t>(word);
    // With "ab" and "cde" stored, ends_ is {2, 5} and word 1 spans 2 to 5. The view points into
    // chars_, so a later AddWord may leave it dangling.
    size_t start = w == 0 ? 0 : ends_[w - 1];
    return std::string_view(chars_.data() + start, ends_[w] - start);
}

// Gives the slot holding the word, or the empty slot where it would go. Slot counts are powers of
// two, so the mask wraps the walk round; for a new word the walk ends because AddWord keeps at
// least half the slots empty.
int32_t WordIndex::Probe(std::string_view word, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        int32_t id = slots_[at];
        if (id < 0 || (hashes_[static_cast<size_t>(id)] == hash && SameBytes(Word(id), word))) {
            return static_cast<int32_t>(at);
        }
    }
}

int32_t WordIndex::FindWord(std::string_view word) const {
    if (slots_.empty()) return -1;
    return slots_[static_cast<size_t>(Probe(word, HashWord(word)))];
}

void WordIndex::Grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, -1);
    const size_t mask = slots_.size() - 1;
    for (size_t id = 0; id < hashes_.size(); ++id) {
        size_t at = hashes_[id] & mask;
        while (slots_[at] >= 0) at = (at + 1) & mask;
        slots_[at] = static_cast<int32_t>(id);
    }
}

int32_t WordIndex::AddWord(std::string_view word) {
    // Growing comes first, since it would invalidate the slot reference taken below. 512 words
    // fill half of 1024 slots; the next call doubles them.
    if ((hashes_.size() + 1) * 2 > slots_.size()) Grow();
    uint32_t hash = HashWord(word);
    int32_t& slot = slots_[static_cast<size_t>(Probe(word, hash))];
    if (slot >= 0) return slot;
    // Tested after the probe, so words already held are still found once the index is full.
    if (Count() >= kMaxWords) return -1;
    slot = Count();
    chars_.append(word);
    ends_.push_back(chars_.size());
    hashes_.push_back(hash);
    pending_.push_back(0);
    return slot;
}

void WordIndex::Add(int32_t word, int32_t node, uint32_t count) {
    if (node != node_) {
        Flush();
        node_ = node;
        if (node >= nodeLimit_) nodeLimit_ = node + 1;
    }
    uint32_t& c = pending_[static_cast<size_t>(word)];
    // A zero here marks the word's first touch in this node, so count must be at least 1 or the
    // word could be listed twice.
    if (c == 0) touched_.push_back(word);
    c = AddCounts(c, count);
}

void WordIndex::Flush() {
    // Recorded before logged_ moves on, so the run begins at its own first entry. A node with
    // nothing touched gets no run.
    if (!touched_.empty()) runs_.push_back(Run{node_, logged_});
    logged_ += touched_.size();
    for (int32_t w : touched_) {
        if (log_.empty() || log_.back().size() == log_.back().capacity()) {
            log_.emplace_back();
            // The new block is already counted in log_.size(), so the blocks hold 4096, 16384,
            // 65536, 262144, then 1048576 entries from the fifth on.
            log_.back().reserve(log_.size() < 6 ? size_t(1024) << (2 * log_.size())
                                                : size_t(1) << 20);
        }
        uint32_t& c = pending_[static_cast<size_t>(w)];
        log_.back().push_back(Entry{w, c});
        c = 0;
    }
    touched_.clear();
}

void WordIndex::Finish() {
    Flush();
    // Each word's entries in log order, which is the order the scan met its nodes.
    starts_.assign(hashes_.size() + 1, 0);
    for (const auto& block : log_) {
        for (const Entry& e : block) ++starts_[static_cast<size_t>(e.word) + 1];
    }
    // Counts sit one place up, so the running sum yields starts: 2, 0 and 3 entries give {0, 2, 0,
    // 3}, then {0, 2, 2, 5}.
    for (size_t w = 1; w < starts_.size(); ++w) starts_[w] += starts_[w - 1];
    pairs_.reset(new NodeCount[starts_.back()]);
    std::vector<size_t> fill(starts_.begin(), starts_.end() - 1);
    size_t entry = 0;  // number in the log
    size_t run = 0;
    for (auto& block : log_) {
        for (const Entry& e : block) {
            while (run + 1 < runs_.size() && runs_[run + 1].begin <= entry) ++run;
            pairs_[fill[static_cast<size_t>(e.word)]++] = NodeCount{runs_[run].node, e.count};
            ++entry;
        }
        std::vector<Entry>().swap(block);
    }
    log_.clear();
    logged_ = 0;
    std::vector<Run>().swap(runs_);
    // A node met again after others (two nodes of one name) joins its first entry.
    std::vector<int32_t> at(static_cast<size_t>(nodeLimit_), -1);
    size_t out = 0;
    for (size_t w = 0; w + 1 < starts_.size(); ++w) {
        // Merging compacts pairs_ in place: out never passes i, and end is still the old bound, as
        // only starts_[w] and those before it have been rewritten. Entries (3, 2), (5, 1), (3, 4)
        // become (3, 6), (5, 1).
        const size_t begin = starts_[w], end = starts_[w + 1], first = out;
        starts_[w] = first;
        for (size_t i = begin; i < end; ++i) {
            const NodeCount n = pairs_[i];
            int32_t& place = at[static_cast<size_t>(n.node)];
            if (place < 0) {
                place = static_cast<int32_t>(out - first);
                pairs_[out++] = n;
            } else {
                pairs_[first + static_cast<size_t>(place)].count =
                    AddCounts(pairs_[first + static_cast<size_t>(place)].count, n.count);
            }
        }
        for (size_t i = first; i < out; ++i) at[static_cast<size_t>(pairs_[i].node)] = -1;
    }
    starts_.back() = out;
}

WordIndex::NodeRange WordIndex::Nodes(int32_t word) const {
    size_t w = static_cast<size_t>(word);
    // Before Finish starts_ is empty, so a word has no nodes yet.
    if (w + 1 >= starts_.size()) return NodeRange(nullptr, nullptr);
    return NodeRange(pairs_.get() + starts_[w], pairs_.get() + starts_[w + 1]);
}

void WordIndex::Clear() {
    std::string().swap(chars_);
    std::vector<size_t>().swap(ends_);
    std::vector<uint32_t>().swap(hashes_);
    std::vector<int32_t>().swap(slots_);
    // Makes the next Add count as a change of node. Otherwise a build starting on the node the
    // last one ended with would leave nodeLimit_ at 0, and Finish would size its table of places
    // too small.
    node_ = -1;
    std::vector<uint32_t>().swap(pending_);
    std::vector<int32_t>().swap(touched_);
    std::vector<std::vector<Entry>>().swap(log_);
    logged_ = 0;
    std::vector<Run>().swap(runs_);
    std::vector<size_t>().swap(starts_);
    pairs_.reset();
    nodeLimit_ = 0;
}

}  // namespace quillet
