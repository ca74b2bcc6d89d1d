// SPDX-License-Identifier: GPL-3.0-or-later
#include "nav/document_search.h"

#include <regex.h>

#include <algorithm>

#include "core/markup_cookies.h"
#include "nav/reading_order.h"
#include "platform/document_view.h"

namespace quillet {

struct PatternMatcher::Compiled {
    regex_t re{};
};

PatternMatcher::PatternMatcher(SearchPattern pattern) : pattern_(std::move(pattern)) {
    switch (pattern_.letters) {
        case LetterCase::Match:
            matchCase_ = true;
            break;
        case LetterCase::Ignore:
            matchCase_ = false;
            break;
        case LetterCase::Auto:
            matchCase_ = std::any_of(pattern_.text.begin(), pattern_.text.end(),
                                     [](char c) { return c >= 'A' && c <= 'Z'; });
            break;
    }
    if (!pattern_.regex || pattern_.text.empty()) return;
    // The system's own POSIX regular expressions, in their extended syntax as GNU info
    // takes them; `.` and `[^...]` stop at line ends, `^` and `$` match at every line.
    auto c = std::make_unique<Compiled>();
    int flags = REG_EXTENDED | REG_NEWLINE | (matchCase_ ? 0 : REG_ICASE);
    int rc = regcomp(&c->re, pattern_.text.c_str(), flags);
    if (rc != 0) {
        char why[256] = {};
        regerror(rc, &c->re, why, sizeof why);
        error_ = why;
        return;
    }
    compiled_ = std::move(c);
}

PatternMatcher::~PatternMatcher() {
    if (compiled_) regfree(&compiled_->re);
}

std::optional<TextMatch> PatternMatcher::Next(std::string_view text, size_t from) const {
    if (pattern_.text.empty() || from > text.size()) return std::nullopt;
    if (!pattern_.regex) {
        size_t at = FindInText(text, pattern_.text, from, matchCase_);
        if (at == std::string_view::npos) return std::nullopt;
        return TextMatch{static_cast<int32_t>(at), static_cast<int32_t>(pattern_.text.size())};
    }
    if (!compiled_) return std::nullopt;
    while (from <= text.size()) {
        // REG_STARTEND: the bytes [from, size) of the whole text, NUL bytes included, with
        // the text before `from` still seen for `^`.
        regmatch_t m[1];
        m[0].rm_so = static_cast<regoff_t>(from);
        m[0].rm_eo = static_cast<regoff_t>(text.size());
        if (regexec(&compiled_->re, text.data(), 1, m, REG_STARTEND) != 0) return std::nullopt;
        if (m[0].rm_eo > m[0].rm_so)
            return TextMatch{static_cast<int32_t>(m[0].rm_so),
                             static_cast<int32_t>(m[0].rm_eo - m[0].rm_so)};
        // An empty match would leave the caret where it is: the search goes on past it.
        from = static_cast<size_t>(m[0].rm_so) + 1;
    }
    return std::nullopt;
}

namespace {

// The first match at or after `from` that takes in no byte of `markup` (sorted).
std::optional<TextMatch> FirstShown(const TextMatcher& m, std::string_view text, size_t from,
                                    const std::vector<ByteRange>& markup) {
    auto next = markup.begin();
    while (from <= text.size()) {
        std::optional<TextMatch> hit = m.Next(text, from);
        if (!hit) return std::nullopt;
        while (next != markup.end() && next->end() <= hit->offset) ++next;
        if (next == markup.end() || next->offset >= hit->offset + hit->length) return hit;
        // A match reaching into markup is tried again one byte on; one starting inside
        // it, after it.
        from = hit->offset < next->offset ? static_cast<size_t>(hit->offset) + 1
                                          : static_cast<size_t>(next->end());
    }
    return std::nullopt;
}

// The last match starting before `before`, the matches taken in turn as MatchesIn does.
std::optional<TextMatch> LastShown(const TextMatcher& m, std::string_view text, size_t before,
                                   const std::vector<ByteRange>& markup) {
    std::optional<TextMatch> last;
    size_t from = 0;
    while (std::optional<TextMatch> hit = FirstShown(m, text, from, markup)) {
        if (static_cast<size_t>(hit->offset) >= before) break;
        last = hit;
        from = static_cast<size_t>(hit->offset + hit->length);
    }
    return last;
}

// A node's text with its markup, read once per node searched.
struct Searched {
    std::string_view text;
    std::vector<ByteRange> markup;
    explicit Searched(std::string_view t) : text(t), markup(CookieRanges(t)) {}
};

}  // namespace

std::vector<TextMatch> MatchesIn(const TextMatcher& m, std::string_view text, size_t limit) {
    std::vector<TextMatch> out;
    std::vector<ByteRange> markup = CookieRanges(text);
    size_t from = 0;
    while (out.size() < limit) {
        std::optional<TextMatch> hit = FirstShown(m, text, from, markup);
        if (!hit) break;
        out.push_back(*hit);
        from = static_cast<size_t>(hit->offset + hit->length);
    }
    return out;
}

DocumentHit SearchForward(Engine& e, const TextMatcher& m, int32_t from) {
    DocumentState& d = *e.doc;
    const Searched shown(d.NodeText);
    size_t start = std::min(static_cast<size_t>(std::max(0, from)), shown.text.size());
    const int at = ShownSlot(d);
    if (auto t = FirstShown(m, shown.text, start, shown.markup)) return DocumentHit{true, at, *t};
    auto inNode = [&](int slot) -> std::optional<TextMatch> {
        std::optional<std::string> text = NodeTextOf(e, slot);
        if (!text) return std::nullopt;
        const Searched s(*text);
        return FirstShown(m, s.text, 0, s.markup);
    };
    if (at >= 0) {
        for (int i = at + 1; i <= d.LastNode; ++i) {
            if (auto t = inNode(i)) return DocumentHit{true, i, *t};
        }
        for (int i = 0; i < at; ++i) {
            if (auto t = inNode(i)) return DocumentHit{true, i, *t, true};
        }
    }
    // Round to the node shown again, before the place the search began.
    if (auto t = FirstShown(m, shown.text, 0, shown.markup); t && t->offset < from)
        return DocumentHit{true, at, *t, true};
    return DocumentHit{};
}

DocumentHit SearchBackward(Engine& e, const TextMatcher& m, int32_t before) {
    DocumentState& d = *e.doc;
    const Searched shown(d.NodeText);
    size_t end = static_cast<size_t>(std::max(0, before));
    const int at = ShownSlot(d);
    if (auto t = LastShown(m, shown.text, end, shown.markup)) return DocumentHit{true, at, *t};
    auto inNode = [&](int slot) -> std::optional<TextMatch> {
        std::optional<std::string> text = NodeTextOf(e, slot);
        if (!text) return std::nullopt;
        const Searched s(*text);
        return LastShown(m, s.text, s.text.size() + 1, s.markup);
    };
    if (at >= 0) {
        for (int i = at - 1; i >= 0; --i) {
            if (auto t = inNode(i)) return DocumentHit{true, i, *t};
        }
        for (int i = d.LastNode; i > at; --i) {
            if (auto t = inNode(i)) return DocumentHit{true, i, *t, true};
        }
    }
    if (auto t = LastShown(m, shown.text, shown.text.size() + 1, shown.markup);
        t && static_cast<size_t>(t->offset) >= end)
        return DocumentHit{true, at, *t, true};
    return DocumentHit{};
}

}  // namespace quillet
