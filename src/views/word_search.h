// SPDX-License-Identifier: GPL-3.0-or-later
// The Find page's logic: every word holding a search text, the nodes holding those words
// and how often, and the half-second debounce of the search box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/document_state.h"
#include "views/word_index.h"

namespace quillet {

constexpr int kMaxFoundWords = WordIndex::kMaxWords;

// Builds the word index for a search text: every word holding it (in the order first met,
// in the word's own case) with, per node, the count of occurrences that start in that word
// in that node. A split document is searched in the sub-file texts it holds (those the
// node table was scanned from); nothing is read from disk. Nodes are the table's slots,
// nodes of one name counted together under the first. Words beyond 32767 are not kept.
// Call it after FinishLoad, which also reads again the texts the document let go.
void FindMatches(const DocumentState& d, const std::string& searchText, WordIndex& index);

// FindMatches over a split document's sub-files as one load hands their texts in
// (Engine's subFileStream), each right after its nodes entered the table: the same
// index, with no text kept past its turn.
class StreamedFind {
  public:
    StreamedFind(const std::string& searchText, WordIndex& index);
    // The text of sub-file slot `sub` of `d`, taken in the order of the slots.
    void Take(const DocumentState& d, int32_t sub, std::string_view text);
    // Completes the index. When no text was taken (a document not split, or one read
    // whole before), the texts `d` holds are searched as FindMatches searches them.
    void Finish(const DocumentState& d);

  private:
    std::string search_;
    WordIndex& index_;
    bool took_ = false;
    std::vector<int32_t> first_;  // FirstSlots of the nodes entered so far
    std::unordered_map<std::string_view, int32_t> byName_;  // views the table's names
};

// The node list for the selected words: every node holding one of them, once, with the
// sum of their counts, in the order first met.
struct NodeTotal {
    int32_t node;  // slot in the node table
    int64_t count;
};
std::vector<NodeTotal> UpdateFound(const WordIndex& index,
                                   const std::vector<std::string>& selected);
// "name [count]".
std::string FoundEntry(const std::string& node, int64_t count);

// The two lists of the Find page in their (sorted) order: the words found, and the
// node entries for the selected words.
std::vector<std::string> FoundWordList(const WordIndex& index);
struct FoundNode {
    std::string name;
    std::string entry;  // "name [count]"
};
// Node names are read from the node table the index was built over.
std::vector<FoundNode> FoundNodeList(const DocumentState& d, const WordIndex& index,
                                     const std::vector<std::string>& selected);

// Starts a search once the text has stayed the same for one tick.
class FindDebounce {
  public:
    // True when this tick should search for t.
    bool Tick(const std::string& t);
    void Clear() {
        TickFindText.clear();
        LastFindText.clear();
    }
    std::string TickFindText;
    std::string LastFindText;
};

}  // namespace quillet
