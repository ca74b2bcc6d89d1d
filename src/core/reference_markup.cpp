// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reference_markup.h"

#include <algorithm>

#include "lib/characters.h"

namespace quillet {

namespace {

constexpr char kDel = '\x7f';
// How far after its colon a reference's target is looked for.
constexpr int32_t kLongestTarget = 4096;

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the star of "*note" before a label starting at `label` is, or -1.
int32_t NoteStar(const std::string& T, int32_t label) {
    int32_t p = label;
    while (p > 0 && IsBlankOrBreak(T[static_cast<size_t>(p - 1)])) --p;
    int32_t s = p - 5;
    if (s < 0 || p == label || T[static_cast<size_t>(s)] != '*') return -1;
    static const char kNote[] = "note";
    for (int k = 0; k < 4; ++k)
        if (Lower(T[static_cast<size_t>(s + 1 + k)]) != kNote[k]) return -1;
    return s;
}

// Whether the word "see" (any case) stands right before `at`, blanks and breaks between.
bool SeeBefore(const std::string& T, int32_t at) {
    int32_t p = at;
    while (p > 0 && IsBlankOrBreak(T[static_cast<size_t>(p - 1)])) --p;
    if (p < 3 || p == at) return false;
    auto c = [&](int32_t k) { return Lower(T[static_cast<size_t>(k)]); };
    return c(p - 3) == 's' && c(p - 2) == 'e' && c(p - 1) == 'e' &&
           (p == 3 || !IsLetter(T[static_cast<size_t>(p - 4)]));
}

// The end of a reference's target after its colon: the "," or "." that ends it (a "."
// only before a blank, a break, ")" or "]", as node names may hold periods), outside
// parentheses; a target quoted between DELs ends after its closing DEL. -1 when none
// is near.
int32_t TargetEnd(const std::string& T, int32_t colon) {
    const int32_t n = static_cast<int32_t>(T.size());
    const int32_t limit = std::min(n, colon + kLongestTarget);
    int32_t p = colon + 1;
    while (p < limit && IsBlankOrBreak(T[static_cast<size_t>(p)])) ++p;
    if (p < limit && T[static_cast<size_t>(p)] == kDel) {
        size_t close = T.find(kDel, static_cast<size_t>(p) + 1);
        if (close == std::string::npos || static_cast<int32_t>(close) >= limit) return -1;
        return static_cast<int32_t>(close) + 1;
    }
    bool paren = false;
    for (; p < limit; ++p) {
        char c = T[static_cast<size_t>(p)];
        if (paren) {
            paren = c != ')';
        } else if (c == ',') {
            return p;
        } else if (c == '.') {
            char next = p + 1 < n ? T[static_cast<size_t>(p) + 1] : ' ';
            if (IsBlankOrBreak(next) || next == ')' || next == ']') return p;
        } else if (c == '(') {
            paren = true;
        }
    }
    return -1;
}

}  // namespace

void HideReferenceMarkup(const std::string& T, ShownText& shown) {
    std::vector<ByteRange> hide;
    auto hideBytes = [&](int32_t from, int32_t to) {
        // Line breaks stay: the lines are the text's own.
        for (int32_t k = from; k < to;) {
            while (k < to && T[static_cast<size_t>(k)] == '\n') ++k;
            int32_t start = k;
            while (k < to && T[static_cast<size_t>(k)] != '\n') ++k;
            if (k > start) hide.push_back(ByteRange{start, k - start});
        }
    };
    std::vector<ShownImage> words;
    const int32_t n = static_cast<int32_t>(T.size());
    // A reference that meets machine markup (a made-up text can put one in an image's
    // attributes) keeps its bytes: the hidden ranges never overlap.
    const std::vector<ByteRange> markup = MarkupRanges(shown);
    auto meetsMarkup = [&](int32_t from, int32_t to) {
        auto it = std::lower_bound(markup.begin(), markup.end(), from,
                                   [](const ByteRange& r, int32_t v) { return r.end() <= v; });
        return it != markup.end() && it->offset < to;
    };
    for (const LinkMark& m : shown.links) {
        if (m.kind != LinkKind::Note) continue;
        int32_t colon = m.offset + m.length;
        if (colon >= n || T[static_cast<size_t>(colon)] != ':') continue;
        int32_t star = NoteStar(T, m.offset);
        if (star < 0 || meetsMarkup(star, colon + 2)) continue;
        if (SeeBefore(T, star)) {
            // "see *note Lists::" reads "see Lists".
            hideBytes(star, m.offset);
        } else {
            ShownImage word;
            word.offset = star;
            word.length = 5;
            word.fallback = 3;
            word.characters = T[static_cast<size_t>(star) + 1] == 'N' ? u"See" : u"see";
            words.push_back(word);
            hideBytes(star + 3, star + 5);
        }
        if (colon + 1 < n && T[static_cast<size_t>(colon) + 1] == ':') {
            hideBytes(colon, colon + 2);
        } else if (int32_t end = TargetEnd(T, colon); end > colon && !meetsMarkup(colon, end)) {
            hideBytes(colon, end);
        }
    }
    if (words.empty() && hide.empty()) return;
    if (!shown.characters.empty()) {
        for (const ShownImage& w : words)
            std::copy(w.characters.begin(), w.characters.end(),
                      shown.characters.begin() + w.offset);
        for (const ByteRange& h : hide)
            std::fill_n(shown.characters.begin() + h.offset, h.length, kFiller);
    }
    shown.images.insert(shown.images.end(), words.begin(), words.end());
    std::sort(shown.images.begin(), shown.images.end(),
              [](const ShownImage& a, const ShownImage& b) { return a.offset < b.offset; });
    shown.hidden.insert(shown.hidden.end(), hide.begin(), hide.end());
    std::sort(shown.hidden.begin(), shown.hidden.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
}

}  // namespace quillet
