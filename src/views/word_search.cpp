#include "views/word_search.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "lib/string_helpers.h"
#include "platform/file_access.h"

namespace quillet {

namespace {

bool BackDelimiter(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '.' || c == ',' || c == ':' || c == '\'' ||
           c == '`' || c == '\x1f';
}
bool ForwardDelimiter(char c) { return BackDelimiter(c) || c == ';'; }

bool Discard(const std::string& L, size_t x) {
    char c = L[x];
    if (c == '\x7f') return true;
    if (c != '\x1f') return false;
    return L.compare(x + 1, 9, "tag table") == 0 || L.compare(x + 1, 8, "indirect") == 0;
}

// The node a match belongs to: the highest index k among the candidates whose position
// lies before the match (k = 0 when none does).
class NodeLookup {
public:
    NodeLookup(const DocumentState& d, const std::string* subFile) {
        for (int k = 1; k <= d.LastNode; ++k) {
            if (subFile && d.NodeFiles[static_cast<size_t>(k)] != *subFile) continue;
            byPos_.push_back({d.NodePos[static_cast<size_t>(k)], k});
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
                first.emplace(d.NodeNames[static_cast<size_t>(k)], k).first->second;
        }
    }

    void Add(std::string_view word, int node) {
        auto it = ids_.find(word);
        size_t id;
        if (it == ids_.end()) {
            if (words_.size() >= static_cast<size_t>(kMaxFoundWords)) return;  // the list is full
            words_.push_back(WordCounts{std::string(word), {}});
            id = words_.size() - 1;
            ids_.emplace(std::string_view(words_.back().word), id);
        } else {
            id = it->second;
        }
        int c = canonical_[static_cast<size_t>(node)];
        auto& nodes = words_[id].nodes;
        if (!nodes.empty() && nodes.back().first == c) {
            ++nodes.back().second;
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
                ini.AppendKey(d_.NodeNames[static_cast<size_t>(node)], NumStr(count));
            }
        }
    }

private:
    const DocumentState& d_;
    std::vector<int> canonical_;
    std::deque<WordCounts> words_;  // stable addresses for the views in ids_
    std::unordered_map<std::string_view, size_t> ids_;
};

void ScanText(const std::string& T, const std::string& s, const NodeLookup& nodes, Collector& out) {
    std::string L = LowerCase(T);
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

    for (;;) {
        size_t hit = s.size() == 1 ? L.find(s[0], j) : L.find(s, j);
        if (hit == std::string::npos) break;
        j = hit;
        for (; classified <= j; ++classified) {
            bool discard = Discard(L, classified);
            if (discard || BackDelimiter(L[classified])) {
                backStop = classified;
                backDiscard = discard;
            }
        }
        if (!fwdKnown || j > fwdStop) {
            size_t x = j;
            fwdDiscard = false;
            for (; x < n; ++x) {
                if (Discard(L, x)) {
                    fwdDiscard = true;
                    break;
                }
                if (ForwardDelimiter(L[x])) break;
            }
            fwdStop = x;  // n: the text ended without a delimiter
            fwdKnown = true;
        }
        if (!backDiscard && !fwdDiscard && fwdStop > backStop + 1) {
            std::string_view word(T.data() + backStop + 1, fwdStop - backStop - 1);
            out.Add(word, nodes.Find(static_cast<int64_t>(j) + 1));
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
            std::string text;
            if (fs.ReadWhole(d.CurDir + sub, text).status != ReadStatus::Ok) continue;
            ScanText(text, s, NodeLookup(d, &sub), out);
        }
    } else {
        ScanText(d.FileText.str(), s, NodeLookup(d, nullptr), out);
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
            int64_t v = static_cast<int64_t>(ReadNumber(k.Value));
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

bool FindDebounce::Tick(const std::string& t) {
    if (t == LastFindText || t.empty()) return false;
    bool search = t == TickFindText;
    if (search) LastFindText = t;
    TickFindText = t;
    return search;
}

}  // namespace quillet
