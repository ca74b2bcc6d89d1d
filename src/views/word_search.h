// The Find page's logic: every word holding a search text, the nodes holding those words
// and how often, and the half-second debounce of the search box.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/document_state.h"
#include "lib/ini_file.h"

namespace quillet {

class FileSystem;

constexpr int kMaxFoundWords = 32767;

// Builds WordIndex for a search text: a section per word (in the order first met, in the
// word's own case), a key per node name holding the count of occurrences that start in
// that word in that node. Split documents are read afresh from disk, sub-file by
// sub-file; one that cannot be read is skipped. Words beyond 32767 are not kept.
void FindMatches(const DocumentState& d, FileSystem& fs, const std::string& searchText,
                 IniFile& WordIndex);

// The node list for the selected words: every node holding one of them, once, with the
// sum of their counts, in the order first met.
std::vector<std::pair<std::string, int64_t>> UpdateFound(const IniFile& WordIndex,
                                                         const std::vector<std::string>& selected);
// "name [count]".
std::string FoundEntry(const std::string& node, int64_t count);

// The two lists of the Find page in their (sorted) order: the words found, and the
// node entries for the selected words.
std::vector<std::string> FoundWordList(const IniFile& WordIndex);
struct FoundNode {
    std::string name;
    std::string entry;  // "name [count]"
};
std::vector<FoundNode> FoundNodeList(const IniFile& WordIndex, const std::vector<std::string>& selected);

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
