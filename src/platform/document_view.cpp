// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/document_view.h"

#include <algorithm>

namespace quillet {

namespace {
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

size_t FindInText(std::string_view text, std::string_view needle, size_t from, bool matchCase) {
    // `from` is checked first, so the subtraction cannot wrap below zero; `last` further down
    // relies on this check too.
    if (needle.empty() || from > text.size() || needle.size() > text.size() - from)
        return std::string_view::npos;
    if (matchCase) return text.find(needle, from);
    const size_t last = text.size() - needle.size();
    for (size_t i = from; i <= last; ++i) {
        size_t k = 0;
        while (k < needle.size() && Lower(text[i + k]) == Lower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

std::vector<ByteRange> MarkupRanges(const ShownText& shown) {
    std::vector<ByteRange> all = shown.hidden;
    for (const ShownImage& im : shown.images) all.push_back(ByteRange{im.offset, im.length});
    std::sort(all.begin(), all.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    std::vector<ByteRange> merged;
    for (const ByteRange& r : all) {
        // Ranges that only touch are joined as well: {0, 4} and {4, 2} become {0, 6}. The larger
        // end is kept, as a range may lie inside the one before.
        if (!merged.empty() && r.offset <= merged.back().end()) {
            merged.back().length = std::max(merged.back().end(), r.end()) - merged.back().offset;
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

size_t FindShownText(std::string_view text, std::string_view needle, size_t from, bool matchCase,
                     const std::vector<ByteRange>& markup) {
    size_t at = FindInText(text, needle, from, matchCase);
    // A match touching a range of markup tries again after it.
    auto next = markup.begin();
    // Matches come in rising order, so `next` only moves forward over the sorted ranges.
    while (at != std::string_view::npos) {
        while (next != markup.end() && static_cast<size_t>(next->end()) <= at) ++next;
        if (next == markup.end() || static_cast<size_t>(next->offset) >= at + needle.size())
            return at;
        // Nothing is missed by resuming at the range's end: a match starting any earlier would
        // take in the same range. With two bytes found at 5 and markup {6, 2}, the search goes on
        // at 8.
        at = FindInText(text, needle, static_cast<size_t>(next->end()), matchCase);
    }
    return at;
}

}  // namespace quillet
