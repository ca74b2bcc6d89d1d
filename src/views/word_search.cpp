#include "views/word_search.h"

#include <algorithm>
#include <string_view>

#include "core/file_cache.h"
#include "core/header_fields.h"
#include "core/info_scan.h"
#include "lib/string_helpers.h"
#include "lib/text_finder.h"
#include "platform/file_access.h"
#include "views/node_index.h"

namespace quillet {

namespace {

// What a character stops: bit 1 the backward scan from a match, bit 2 the forward scan.
// DEL and the separator stop both (and may discard the match).
enum : unsigned char { kBack = 1, kForward = 2 };

struct Classes {
    unsigned char of[256] = {};
    Classes() {
        for (unsigned char c : {' ', '\r', '\n', '.', ',', ':', '\'', '`', '\x1f', '\x7f'}) of[c] = kBack | kForward;
        of[static_cast<unsigned char>(';')] = kForward;
    }
};
const Classes kClasses;

inline unsigned char ClassOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

bool LowerEquals(std::string_view t, size_t at, std::string_view lower) {
    if (t.size() - at < lower.size()) return false;
    for (size_t i = 0; i < lower.size(); ++i) {
        if (LowerChar(t[at + i]) != lower[i]) return false;
    }
    return true;
}

// A stop that discards the match: DEL, or a separator followed by "tag table" or
// "indirect" (the main file's tables).
bool Discards(std::string_view t, size_t x) {
    if (t[x] == '\x7f') return true;
    return t[x] == '\x1f' && (LowerEquals(t, x + 1, "tag table") || LowerEquals(t, x + 1, "indirect"));
}

// The node each position of one text belongs to: the node of the highest rank among
// those that start at or before it. Asked for rising positions only.
class NodeLookup {
public:
    // The node table's nodes (all, or those of one sub-file); a position before all of
    // them belongs to node 0.
    NodeLookup(const DocumentState& d, const std::string* subFile) : fallback_(&d.NodeNames(0)) {
        std::vector<Start> starts;
        for (int k = 1; k <= d.LastNode; ++k) {
            if (subFile && d.NodeFiles(k) != *subFile) continue;
            starts.push_back(Start{d.NodePos(k), k, &d.NodeNames(k)});
        }
        Build(starts);
    }
    // Nodes read from a text's own headers, in the order met.
    NodeLookup(std::vector<std::pair<int32_t, std::string>> headers, const std::string* fallback)
        : fallback_(fallback), own_(std::move(headers)) {
        std::vector<Start> starts;
        for (size_t i = 0; i < own_.size(); ++i) {
            starts.push_back(Start{own_[i].first, static_cast<int>(i), &own_[i].second});
        }
        Build(starts);
    }

    // The node of position p and the first position past p that may belong to another.
    int32_t At(size_t p, WordIndex& index, size_t& segmentEnd) {
        const int64_t at = static_cast<int64_t>(p);
        while (cursor_ < pos_.size() && pos_[cursor_] <= at) ++cursor_;
        segmentEnd = cursor_ < pos_.size() ? static_cast<size_t>(pos_[cursor_]) : std::string_view::npos;
        if (cursor_ == 0) {
            if (fallbackId_ < 0) fallbackId_ = index.AddNode(*fallback_);
            return fallbackId_;
        }
        int32_t& id = ids_[cursor_ - 1];
        if (id < 0) id = index.AddNode(*names_[cursor_ - 1]);
        return id;
    }

private:
    struct Start {
        int64_t pos;
        int rank;
        const std::string* name;
    };
    void Build(std::vector<Start>& starts) {
        std::stable_sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.pos < b.pos; });
        const Start* best = nullptr;
        for (const Start& s : starts) {
            if (!best || s.rank > best->rank) best = &s;
            pos_.push_back(s.pos);
            names_.push_back(best->name);
        }
        ids_.assign(pos_.size(), -1);
    }

    std::vector<int64_t> pos_;  // rising
    std::vector<const std::string*> names_;  // the node from pos_[i] on
    std::vector<int32_t> ids_;  // its number in the index, -1 until met
    const std::string* fallback_;
    int32_t fallbackId_ = -1;
    std::vector<std::pair<int32_t, std::string>> own_;
    size_t cursor_ = 0;
};

// Searches one text: each occurrence found, then the word around it, classified by
// looking back to the nearest backward stop and forward to the nearest forward stop.
// Every further occurrence that starts inside the same word belongs to that word, so a
// word is classified and looked up once however often it holds the text.
void ScanText(std::string_view t, const TextFinder& find, NodeLookup nodes, WordIndex& index) {
    const size_t n = t.size();
    const size_t first = t.find('\x1f');
    if (first == std::string_view::npos) return;  // the preamble is never searched
    // The nearest backward stop at or before `known`; the text's first separator is one.
    size_t back = first;
    bool backDiscards = Discards(t, first);
    size_t known = first;
    size_t h = find.Next(t, first);
    while (h != std::string_view::npos) {
        size_t x = h;
        while (x > known && !(ClassOf(t[x]) & kBack)) --x;
        if (x > known) {
            back = x;
            backDiscards = Discards(t, x);
        }
        size_t end = h;
        while (end < n && !(ClassOf(t[end]) & kForward)) ++end;
        const bool discarded = backDiscards || (end < n && Discards(t, end));
        // Nothing in (h, end) stops either scan: the occurrences starting there share
        // this word and its verdict.
        known = end > h ? end - 1 : h;
        const size_t next = std::max(h + 1, end);
        int32_t word = -1;
        if (!discarded && end > back + 1) word = index.AddWord(t.substr(back + 1, end - back - 1));
        if (word < 0) {
            h = find.Next(t, next);
            continue;
        }
        // Count the occurrences in [h, next), node by node; h ends at the first one past.
        while (h < next) {
            size_t segmentEnd;
            int32_t node = nodes.At(h, index, segmentEnd);
            const size_t limit = std::min(next, segmentEnd);
            uint32_t count = 0;
            do {
                ++count;
                h = find.Next(t, h + 1);
            } while (h < limit);
            index.Add(word, node, count);
        }
    }
}

// The node headers of a text as a sub-file scan reads them: position (as the node table
// records it) and name, in order, up to the trailer or a header field without ": ".
std::vector<std::pair<int32_t, std::string>> HeaderNodes(std::string_view text) {
    std::vector<std::pair<int32_t, std::string>> nodes;
    ScanMarkerLines(text, 0, [&](size_t start, const std::string& line) {
        if (IsTrailerMarker(line)) return ScanStep::Stop;
        HeaderResult r = ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
            if (KeyIs(key, "node")) nodes.emplace_back(static_cast<int32_t>(start) - 2, std::string(value));
            return true;
        });
        return r == HeaderResult::Invalid ? ScanStep::Stop : ScanStep::Continue;
    });
    return nodes;
}

// A sub-file read from disk: its nodes are the node table's when its headers still name
// the same nodes at the same places (a full table may lack the last ones), and otherwise
// those its headers name.
NodeLookup LookupForRead(const DocumentState& d, const std::string& subFile, std::string_view text) {
    std::vector<std::pair<int32_t, std::string>> headers = HeaderNodes(text);
    size_t h = 0;
    bool same = true;
    for (int k = 0; k <= d.LastNode && same; ++k) {
        if (d.NodeFiles(k) != subFile) continue;
        same = h < headers.size() && headers[h].first == d.NodePos(k) && headers[h].second == d.NodeNames(k);
        ++h;
    }
    const bool tableFull = d.LastNode + 1 >= kNodeSlots;
    if (same && (h == headers.size() || tableFull)) return NodeLookup(d, &subFile);
    return NodeLookup(std::move(headers), &d.NodeNames(0));
}

}  // namespace

void FindMatches(const DocumentState& d, FileSystem& fs, const std::string& searchText, WordIndex& index) {
    index.Clear();
    const TextFinder find(LowerCase(searchText));
    if (d.Indirect) {
        for (int32_t i = 0; i <= d.LastSubFile && i < kSubFileSlots; ++i) {
            const std::string& sub = d.SubFiles[static_cast<size_t>(i)];
            const std::string name = d.CurDir + sub;
            // The text the document holds, which the node table was read from: the cached
            // one, or the file in hand when the cache could not keep it.
            const SharedText* held = CachedText(d, name);
            if (!held && !d.FileText.empty() && d.CurDir + d.CurFile == name) held = &d.FileText;
            if (held) {
                ScanText(held->view(), find, NodeLookup(d, &sub), index);
                continue;
            }
            std::shared_ptr<const TextBuffer> text;
            if (fs.ReadBuffer(name, text).status != ReadStatus::Ok) continue;
            // Positions are 32-bit: a larger file cannot be a sub-file.
            if (text->view().size() >= 0x7FFFFFF0u) continue;
            ScanText(text->view(), find, LookupForRead(d, sub, text->view()), index);
        }
    } else {
        ScanText(d.FileText.view(), find, NodeLookup(d, nullptr), index);
    }
    index.Finish();
}

std::vector<NodeTotal> UpdateFound(const WordIndex& index, const std::vector<std::string>& selected) {
    std::vector<NodeTotal> found;
    std::vector<int32_t> at(static_cast<size_t>(index.NodeNames()), -1);  // place of each node in found
    for (const std::string& w : selected) {
        int32_t word = index.FindWord(w);
        if (word < 0) continue;
        for (const WordIndex::NodeCount& n : index.Nodes(word)) {
            int32_t& place = at[static_cast<size_t>(n.node)];
            if (place < 0) {
                place = static_cast<int32_t>(found.size());
                found.push_back(NodeTotal{n.node, n.count});
            } else {
                found[static_cast<size_t>(place)].count += n.count;
            }
        }
    }
    return found;
}

std::string FoundEntry(const std::string& node, int64_t count) {
    return node + " [" + NumStr(count) + "]";
}

std::vector<std::string> FoundWordList(const WordIndex& index) {
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(index.Count()));
    for (int32_t w = 0; w < index.Count(); ++w) words.emplace_back(index.Word(w));
    std::stable_sort(words.begin(), words.end(), IndexLess);
    return words;
}

std::vector<FoundNode> FoundNodeList(const WordIndex& index, const std::vector<std::string>& selected) {
    std::vector<FoundNode> list;
    for (const NodeTotal& t : UpdateFound(index, selected)) {
        const std::string& name = index.NodeName(t.node);
        list.push_back(FoundNode{name, FoundEntry(name, t.count)});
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
