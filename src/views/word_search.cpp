// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/word_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/markup_cookies.h"
#include "lib/string_helpers.h"
#include "lib/text_finder.h"
#include "views/node_index.h"

namespace quillet {

namespace {

// What a character stops: bit 1 the backward scan from a match, bit 2 the forward scan.
// DEL and the separator stop both (and may discard the match).
enum : unsigned char { kBack = 1, kForward = 2 };

struct Classes {
    unsigned char of[256] = {};
    Classes() {
        for (unsigned char c : {' ', '\r', '\n', '.', ',', ':', '\'', '`', '\x1f', '\x7f'})
            of[c] = kBack | kForward;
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
    return t[x] == '\x1f' &&
           (LowerEquals(t, x + 1, "tag table") || LowerEquals(t, x + 1, "indirect"));
}

// The number each node counts under: the first slot of its name, so that nodes of one
// name share their counts.
std::vector<int32_t> FirstSlots(const DocumentState& d) {
    std::vector<int32_t> first(static_cast<size_t>(std::max<int>(d.LastNode + 1, 1)), 0);
    std::unordered_map<std::string_view, int32_t> byName;
    for (int k = 0; k <= d.LastNode; ++k) {
        first[static_cast<size_t>(k)] = byName.emplace(d.NodeNames(k), k).first->second;
    }
    return first;
}

// The node each position of one text belongs to: the node of the highest rank among
// those that start at or before it. Asked for rising positions only.
class NodeLookup {
  public:
    // The node table's nodes (all, or those of sub-file slot `sub` when it is 0 or more);
    // a position before all of them belongs to node 0.
    NodeLookup(const DocumentState& d, const std::vector<int32_t>& first, int32_t sub)
        : NodeLookup(d, first, sub, 1) {}
    // The same, when no slot before `from` holds a node of `sub`.
    NodeLookup(const DocumentState& d, const std::vector<int32_t>& first, int32_t sub, int from) {
        std::vector<Start> starts;
        for (int k = std::max(from, 1); k <= d.LastNode; ++k) {
            if (sub >= 0 && d.Nodes[static_cast<size_t>(k)].sub != sub) continue;
            starts.push_back(Start{d.NodePos(k), k, first[static_cast<size_t>(k)]});
        }
        Build(starts);
    }

    // The node of position p and the first position past p that may belong to another.
    int32_t At(size_t p, size_t& segmentEnd) {
        const int64_t at = static_cast<int64_t>(p);
        while (cursor_ < pos_.size() && pos_[cursor_] <= at) ++cursor_;
        segmentEnd =
            cursor_ < pos_.size() ? static_cast<size_t>(pos_[cursor_]) : std::string_view::npos;
        return cursor_ == 0 ? 0 : nodes_[cursor_ - 1];
    }

  private:
    struct Start {
        int64_t pos;
        int rank;
        int32_t node;
    };
    void Build(std::vector<Start>& starts) {
        std::stable_sort(starts.begin(), starts.end(),
                         [](const Start& a, const Start& b) { return a.pos < b.pos; });
        const Start* best = nullptr;
        for (const Start& s : starts) {
            if (!best || s.rank > best->rank) best = &s;
            pos_.push_back(s.pos);
            nodes_.push_back(best->node);
        }
    }

    std::vector<int64_t> pos_;    // rising
    std::vector<int32_t> nodes_;  // the node from pos_[i] on
    size_t cursor_ = 0;
};

// The cookies of a text as the node view finds them: in each node's bytes, which run from
// after a separator up to, not including, the byte before the next separator (or the
// text's end). Found over the whole text at once, the ranges are the same unless one runs
// over a separator or closes on a byte the node view leaves out; only then is the text
// taken node by node.
std::vector<ByteRange> ShownCookies(std::string_view t) {
    std::vector<ByteRange> all = CookieRanges(t);
    const size_t n = t.size();
    const bool sameAsNodes = std::none_of(all.begin(), all.end(), [&](const ByteRange& r) {
        const size_t end = static_cast<size_t>(r.end());
        return end == n || t[end] == '\x1f' ||
               std::memchr(t.data() + r.offset, '\x1f', static_cast<size_t>(r.length)) != nullptr;
    });
    if (sameAsNodes) return all;
    std::vector<ByteRange> out;
    for (size_t p = t.find('\x1f'); p != std::string_view::npos;) {
        size_t q = t.find('\x1f', p + 1);
        const size_t stop = q == std::string_view::npos ? n : q;
        const size_t len = stop >= p + 2 ? stop - p - 2 : 0;
        const int32_t base =
            static_cast<int32_t>(p + 1);  // the text is under 2 GiB: it had cookies
        for (const ByteRange& r : CookieRanges(t.substr(p + 1, len)))
            out.push_back(ByteRange{base + r.offset, r.length});
        p = q;
    }
    return out;
}

// Searches one text: each occurrence found, then the word around it, classified by
// looking back to the nearest backward stop and forward to the nearest forward stop.
// Every further occurrence that starts inside the same word belongs to that word, so a
// word is classified and looked up once however often it holds the text.
// Markup cookies hold no words: an occurrence starting in one is passed over, and a
// cookie's edges stop both scans, so the words beside it stay whole.
void ScanText(std::string_view t, const TextFinder& find, NodeLookup nodes, WordIndex& index) {
    const size_t n = t.size();
    const size_t first = t.find('\x1f');
    if (first == std::string_view::npos) return;  // the preamble is never searched
    const std::vector<ByteRange> cookies = ShownCookies(t);
    size_t nextCookie = 0;  // the first cookie that does not end at or before the occurrence
    // The nearest backward stop at or before `known`; the text's first separator is one.
    size_t back = first;
    bool backDiscards = Discards(t, first);
    size_t known = first;
    size_t h = find.Next(t, first);
    while (h != std::string_view::npos) {
        // The scans' bounds: the last byte of the cookie before h, the first of the one after.
        size_t backBound = known;
        bool cookieBefore = false;
        size_t forwardBound = n;
        if (!cookies.empty()) {
            while (nextCookie < cookies.size() &&
                   static_cast<size_t>(cookies[nextCookie].end()) <= h)
                ++nextCookie;
            if (nextCookie > 0) {
                const size_t last = static_cast<size_t>(cookies[nextCookie - 1].end()) - 1;
                if (last > known) {
                    backBound = last;
                    cookieBefore = true;
                }
            }
            if (nextCookie < cookies.size()) {
                const ByteRange& c = cookies[nextCookie];
                if (static_cast<size_t>(c.offset) <= h) {
                    h = find.Next(t, static_cast<size_t>(c.end()));
                    continue;
                }
                forwardBound = static_cast<size_t>(c.offset);
            }
        }
        size_t x = h;
        while (x > backBound && !(ClassOf(t[x]) & kBack)) --x;
        if (x > backBound) {
            back = x;
            backDiscards = Discards(t, x);
        } else if (cookieBefore) {
            back = backBound;
            backDiscards = false;
        }
        size_t end = h;
        while (end < forwardBound && !(ClassOf(t[end]) & kForward)) ++end;
        const bool discarded = backDiscards || (end < forwardBound && Discards(t, end));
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
            const int32_t node = nodes.At(h, segmentEnd);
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

}  // namespace

void FindMatches(const DocumentState& d, const std::string& searchText, WordIndex& index) {
    index.Clear();
    const TextFinder find(LowerCase(searchText));
    const std::vector<int32_t> first = FirstSlots(d);
    if (d.Indirect) {
        // Each sub-file's text as the document holds it: the bytes its nodes were scanned
        // from and the view shows. Texts let go while the document was behind are back
        // (FinishLoad reads them first); a slot still without one holds no nodes, its
        // sub-file having failed to read.
        for (int32_t i = 0; i <= d.LastSubFile && i < kSubFileSlots; ++i) {
            const SharedText& text = SubFileText(d, i);
            if (!text.empty()) ScanText(text.view(), find, NodeLookup(d, first, i), index);
        }
    } else {
        ScanText(d.FileText.view(), find, NodeLookup(d, first, -1), index);
    }
    index.Finish();
}

StreamedFind::StreamedFind(const std::string& searchText, WordIndex& index)
    : search_(searchText), index_(index) {
    index_.Clear();
}

void StreamedFind::Take(const DocumentState& d, int32_t sub, std::string_view text) {
    // The nodes entered since the last text: each counts under the first of its name, which
    // is never a later slot, so the slots known so far decide it.
    const int entered = static_cast<int>(first_.size());
    for (int k = entered; k <= d.LastNode; ++k)
        first_.push_back(byName_.emplace(d.NodeNames(k), k).first->second);
    took_ = true;
    const TextFinder find(LowerCase(search_));
    // The load enters a sub-file's nodes just before it hands the text in.
    if (!text.empty()) ScanText(text, find, NodeLookup(d, first_, sub, entered), index_);
}

void StreamedFind::Finish(const DocumentState& d) {
    if (!took_) {
        FindMatches(d, search_, index_);
        return;
    }
    index_.Finish();
}

std::vector<NodeTotal> UpdateFound(const WordIndex& index,
                                   const std::vector<std::string>& selected) {
    std::vector<NodeTotal> found;
    std::vector<int32_t> at(static_cast<size_t>(index.NodeLimit()),
                            -1);  // place of each node in found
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

std::vector<FoundNode> FoundNodeList(const DocumentState& d, const WordIndex& index,
                                     const std::vector<std::string>& selected) {
    std::vector<FoundNode> list;
    for (const NodeTotal& t : UpdateFound(index, selected)) {
        if (t.node >= kNodeSlots) continue;  // never outside the table
        const std::string& name = d.NodeNames(t.node);
        list.push_back(FoundNode{name, FoundEntry(name, t.count)});
    }
    std::stable_sort(list.begin(), list.end(), [](const FoundNode& a, const FoundNode& b) {
        return IndexLess(a.entry, b.entry);
    });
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
