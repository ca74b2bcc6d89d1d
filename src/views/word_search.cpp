#include "views/word_search.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "lib/string_helpers.h"
#include "views/node_index.h"
#include "platform/file_access.h"

namespace quillet {

namespace {

// What a character can end: bit 1 a backward scan, bit 2 a forward scan; DEL discards
// the match, and a separator may (when "tag table" or "indirect" follows it).
enum : unsigned char { kBack = 1, kForward = 2, kDel = 4, kSeparator = 8 };

struct Classes {
    unsigned char of[256] = {};
    Classes() {
        for (unsigned char c : {' ', '\r', '\n', '.', ',', ':', '\'', '`'}) of[c] = kBack | kForward;
        of[static_cast<unsigned char>(';')] = kForward;
        of[0x7f] = kDel;
        of[0x1f] = kBack | kForward | kSeparator;
    }
};
const Classes kClasses;

inline unsigned char ClassOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

bool SeparatorDiscards(const std::string& L, size_t x) {
    return L.compare(x + 1, 9, "tag table") == 0 || L.compare(x + 1, 8, "indirect") == 0;
}

// A stop of a scan: nothing (0), a delimiter (1) or a discard (2).
inline int Stop(const std::string& L, size_t x, unsigned char direction) {
    unsigned char k = ClassOf(L[x]);
    if (k == 0) return 0;
    if (k & kDel) return 2;
    if ((k & kSeparator) && SeparatorDiscards(L, x)) return 2;
    return (k & direction) ? 1 : 0;
}

// The node a match belongs to: the highest index k among the candidates whose position
// lies before the match (k = 0 when none does).
class NodeLookup {
public:
    NodeLookup(const DocumentState& d, const std::string* subFile) {
        for (int k = 1; k <= d.LastNode; ++k) {
            if (subFile && d.NodeFiles(k) != *subFile) continue;
            byPos_.push_back({d.NodePos(k), k});
        }
        std::stable_sort(byPos_.begin(), byPos_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int best = 0;
        for (auto& p : byPos_) {
            best = std::max(best, p.second);
            p.second = best;  // the highest index among positions up to here
        }
    }
    int Find(int64_t j) const {  // j: 1-based position of the match
        auto it = std::lower_bound(byPos_.begin(), byPos_.end(), j,
                                   [](const auto& p, int64_t v) { return p.first < v; });
        return it == byPos_.begin() ? 0 : std::prev(it)->second;
    }

private:
    std::vector<std::pair<int64_t, int>> byPos_;
};

struct WordCounts {
    std::string word;
    std::vector<std::pair<int, int64_t>> nodes;  // canonical node index, count; first met first
};

class Collector {
public:
    explicit Collector(const DocumentState& d) : d_(d) {
        // Nodes of the same name share one key: each name counts under its first index.
        std::unordered_map<std::string, int> first;
        canonical_.resize(static_cast<size_t>(std::max(d.LastNode + 1, 1)));
        for (int k = 0; k <= d.LastNode; ++k) {
            canonical_[static_cast<size_t>(k)] =
                first.emplace(d.NodeNames(k), k).first->second;
        }
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);

    // The word's number; kNone once the list is full and the word is new.
    size_t Id(std::string_view word) {
        auto it = ids_.find(word);
        if (it != ids_.end()) return it->second;
        if (words_.size() >= static_cast<size_t>(kMaxFoundWords)) return kNone;
        words_.push_back(WordCounts{std::string(word), {}});
        ids_.emplace(std::string_view(words_.back().word), words_.size() - 1);
        return words_.size() - 1;
    }

    void Count(size_t id, int node) {
        if (id == kNone) return;
        int c = canonical_[static_cast<size_t>(node)];
        // While the scan meets nodes in rising order, a word met in the current node is
        // the last of its list, and any other node is new to it.
        if (c < maxNode_) ordered_ = false;
        maxNode_ = std::max(maxNode_, c);
        auto& nodes = words_[id].nodes;
        if (!nodes.empty() && nodes.back().first == c) {
            ++nodes.back().second;
            return;
        }
        if (ordered_) {
            nodes.push_back({c, 1});
            return;
        }
        for (auto& n : nodes) {
            if (n.first == c) {
                ++n.second;
                return;
            }
        }
        nodes.push_back({c, 1});
    }

    void Write(IniFile& ini) const {
        ClearIni(ini);
        for (const WordCounts& w : words_) {
            ini.AppendSection(w.word);
            for (const auto& [node, count] : w.nodes) {
                ini.AppendKey(d_.NodeNames(node), NumStr(count));
            }
        }
    }

private:
    const DocumentState& d_;
    std::vector<int> canonical_;
    std::deque<WordCounts> words_;  // stable addresses for the views in ids_
    std::unordered_map<std::string_view, size_t> ids_;
    int maxNode_ = -1;
    bool ordered_ = true;
};

void ScanText(std::string_view T, const std::string& s, const NodeLookup& nodes, Collector& out) {
    std::string L(T);  // T in lower case, same length, same positions
    for (char& c : L) c = LowerChar(c);
    const size_t n = L.size();
    size_t j = L.find('\x1f');
    if (j == std::string::npos || s.empty()) return;  // the preamble is never searched

    // Nearest stop at or before the match (backward) and at or after it (forward),
    // kept as the matches move forward so that each character is looked at about once.
    size_t classified = j;   // characters before this were classified for the backward scan
    size_t backStop = j;
    bool backDiscard = false;
    size_t fwdStop = 0;
    bool fwdDiscard = false;
    bool fwdKnown = false;
    size_t lastWord = Collector::kNone;

    for (;;) {
        size_t hit = s.size() == 1 ? L.find(s[0], j) : L.find(s, j);
        if (hit == std::string::npos) break;
        j = hit;
        bool moved = false;
        for (; classified <= j; ++classified) {
            int st = Stop(L, classified, kBack);
            if (st != 0) {
                backStop = classified;
                backDiscard = st == 2;
                moved = true;
            }
        }
        bool newForward = false;
        if (!fwdKnown || j > fwdStop) {
            size_t x = j;
            int st = 0;
            for (; x < n; ++x) {
                st = Stop(L, x, kForward);
                if (st != 0) break;
            }
            fwdDiscard = st == 2;
            fwdStop = x;  // n: the text ended without a delimiter
            fwdKnown = true;
            newForward = true;
        }
        if (!backDiscard && !fwdDiscard && fwdStop > backStop + 1) {
            // Another match in the same word needs no new lookup of the word.
            bool sameWord = !moved && !newForward && lastWord != Collector::kNone;
            if (!sameWord) {
                lastWord = out.Id(std::string_view(T.data() + backStop + 1, fwdStop - backStop - 1));
            }
            out.Count(lastWord, nodes.Find(static_cast<int64_t>(j) + 1));
        } else {
            lastWord = Collector::kNone;
        }
        ++j;
    }
}

}  // namespace

void FindMatches(const DocumentState& d, FileSystem& fs, const std::string& searchText,
                 IniFile& WordIndex) {
    const std::string s = LowerCase(searchText);
    Collector out(d);
    if (d.Indirect) {
        for (int32_t i = 0; i <= d.LastSubFile && i < kSubFileSlots; ++i) {
            const std::string& sub = d.SubFiles[static_cast<size_t>(i)];
            std::shared_ptr<const TextBuffer> text;
            if (fs.ReadBuffer(d.CurDir + sub, text).status != ReadStatus::Ok) continue;
            ScanText(text->view(), s, NodeLookup(d, &sub), out);
        }
    } else {
        ScanText(d.FileText.view(), s, NodeLookup(d, nullptr), out);
    }
    out.Write(WordIndex);
}

std::vector<std::pair<std::string, int64_t>> UpdateFound(const IniFile& WordIndex,
                                                         const std::vector<std::string>& selected) {
    std::vector<std::pair<std::string, int64_t>> found;
    std::unordered_map<std::string, size_t> at;
    for (const std::string& w : selected) {
        int16_t sec = FindSection(WordIndex, w);
        if (sec == 0) continue;
        for (const IniKey& k : WordIndex.Section(sec).Keys) {
            double number = ReadNumber(k.Value);
            int64_t v = number > 0 && number < 9e15 ? static_cast<int64_t>(number) : 0;
            auto it = at.find(k.Key);
            if (it == at.end()) {
                at.emplace(k.Key, found.size());
                found.push_back({k.Key, v});
            } else {
                found[it->second].second += v;
            }
        }
    }
    return found;
}

std::string FoundEntry(const std::string& node, int64_t count) {
    return node + " [" + NumStr(count) + "]";
}

std::vector<std::string> FoundWordList(const IniFile& WordIndex) {
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(WordIndex.Count()));
    for (const IniSection& s : WordIndex.Sections()) words.push_back(s.Name);
    std::stable_sort(words.begin(), words.end(), IndexLess);
    return words;
}

std::vector<FoundNode> FoundNodeList(const IniFile& WordIndex, const std::vector<std::string>& selected) {
    std::vector<FoundNode> list;
    for (auto& [name, count] : UpdateFound(WordIndex, selected)) {
        std::string entry = FoundEntry(name, count);
        list.push_back(FoundNode{std::move(name), std::move(entry)});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const FoundNode& a, const FoundNode& b) { return IndexLess(a.entry, b.entry); });
    return list;
}

bool FindDebounce::Tick(const std::string& t) {
    if (t == LastFindText || t.empty()) return false;
    bool search = t == TickFindText;
    if (search) LastFindText = t;
    TickFindText = t;
    return search;
}

}  // namespace quillet
