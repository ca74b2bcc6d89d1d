// SPDX-License-Identifier: GPL-3.0-or-later
// The Find page's word index: the words found, in the order first met, and for each the
// nodes it occurs in with a count. Nodes are numbers of the node table's slots, so a long
// name met by thousands of words is never copied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class WordIndex {
  public:
    static constexpr int32_t kMaxWords = 32767;

    struct NodeCount {
        int32_t node;    // slot in the node table (the first slot of the node's name)
        uint32_t count;  // occurrences that start in the word in that node
    };

    // The nodes of one word, in the order first met.
    class NodeRange {
      public:
        NodeRange(const NodeCount* begin, const NodeCount* end) : begin_(begin), end_(end) {}
        const NodeCount* begin() const { return begin_; }
        const NodeCount* end() const { return end_; }
        size_t size() const { return static_cast<size_t>(end_ - begin_); }
        const NodeCount& operator[](size_t i) const { return begin_[i]; }

      private:
        const NodeCount* begin_;
        const NodeCount* end_;
    };

    // Words, 0 to Count() - 1, in the order first met, each in its own letter case.
    int32_t Count() const { return static_cast<int32_t>(hashes_.size()); }
    std::string_view Word(int32_t word) const;
    // The number of a word (exact comparison); -1 when it is not there.
    int32_t FindWord(std::string_view word) const;
    // The nodes of a word, each once (after Finish).
    NodeRange Nodes(int32_t word) const;
    // One more than the highest node number held.
    int32_t NodeLimit() const { return nodeLimit_; }

    // Building: empty the index, add words and counts, then Finish once.
    void Clear();
    // The number of a word, added when new; -1 once kMaxWords words are held and it is new.
    int32_t AddWord(std::string_view word);
    // Occurrences of a word in a node. The scan gives the nodes in the order it meets them.
    void Add(int32_t word, int32_t node, uint32_t count);
    // Puts each word's nodes together, once each, in the order first met.
    void Finish();

  private:
    int32_t Probe(std::string_view word, uint32_t hash) const;
    void Grow();
    void Flush();

    std::string chars_;             // every word, one after the other
    std::vector<size_t> ends_;      // end of each word in chars_
    std::vector<uint32_t> hashes_;  // of each word
    std::vector<int32_t> slots_;    // open addressing over word numbers; -1 empty

    // While building: the counts of the node in hand, per word, and the words it touched;
    // each node's counts then go, in one run, to the end of a log of (word, count), and
    // the run's node and start to runs_.
    struct Entry {
        int32_t word;
        uint32_t count;
    };
    struct Run {
        int32_t node;
        size_t begin;  // the run's first entry in the log
    };
    int32_t node_ = -1;
    std::vector<uint32_t> pending_;
    std::vector<int32_t> touched_;
    std::vector<std::vector<Entry>> log_;  // in blocks, so that growing copies nothing
    size_t logged_ = 0;                    // entries in the log
    std::vector<Run> runs_;

    // After Finish: the nodes of word w are pairs_[starts_[w] .. starts_[w + 1]).
    std::vector<size_t> starts_;
    std::unique_ptr<NodeCount[]> pairs_;

    int32_t nodeLimit_ = 0;
};

}  // namespace quillet
