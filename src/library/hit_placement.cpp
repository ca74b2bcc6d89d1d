// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/hit_placement.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace quillet {

namespace {

// A line's terms with the best weight of the forms found on it.
using Terms = std::map<int, double>;

std::pair<size_t, double> Value(const Terms& t) {
    double w = 0;
    for (const auto& [term, weight] : t) w += weight;
    return {t.size(), w};
}

}  // namespace

void BestLine(const std::vector<Match>& matches, const std::vector<int>& termOf,
              const std::vector<double>& weightOf, const std::string_view texts[3], int& column,
              uint32_t& first, int& lines) {
    column = -1;
    lines = 1;
    std::pair<size_t, double> best{0, 0.0}, bestPair{0, 0.0};
    int pairColumn = -1;
    uint32_t pairFirst = 0;
    std::vector<const Match*> inColumn;
    for (int col : {1, 2, 0}) {
        const std::string_view text = texts[col];
        inColumn.clear();
        for (const Match& m : matches) {
            if (m.column == col && m.start <= text.size()) inColumn.push_back(&m);
        }
        std::stable_sort(inColumn.begin(), inColumn.end(),
                         [](const Match* a, const Match* b) { return a->start < b->start; });
        // One walk: the newline ending the current line is looked for once, not once
        // per match, so a line of many hits costs no more than its length.
        size_t lineStart = 0, nextBreak = text.find('\n');
        Terms terms, previous;
        size_t previousEnd = std::string_view::npos;  // the newline ending the line before
        uint32_t lineFirst = 0, previousFirst = 0;
        auto close = [&] {
            if (terms.empty()) return;
            auto v = Value(terms);
            if (v > best) {
                best = v;
                column = col;
                first = lineFirst;
            }
            // Index entries are one a line: only lines of text are shown two together.
            if (col == 2 && !previous.empty() && previousEnd != std::string_view::npos &&
                previousEnd + 1 == lineStart) {
                Terms both = previous;
                for (const auto& [term, weight] : terms) both[term] = std::max(both[term], weight);
                auto v2 = Value(both);
                if (v2 > bestPair) {
                    bestPair = v2;
                    pairColumn = col;
                    pairFirst = previousFirst;
                }
            }
            previous = std::move(terms);
            previousFirst = lineFirst;
            previousEnd = nextBreak;
            terms.clear();
        };
        for (const Match* m : inColumn) {
            if (nextBreak != std::string_view::npos && m->start > nextBreak) {
                close();
                bool adjacent = true;
                while (nextBreak != std::string_view::npos && m->start > nextBreak) {
                    if (!adjacent) previous.clear();  // a line without a hit lies between
                    adjacent = false;
                    lineStart = nextBreak + 1;
                    nextBreak = text.find('\n', nextBreak + 1);
                }
            }
            if (terms.empty()) lineFirst = m->start;
            bool known = m->phrase >= 0 && static_cast<size_t>(m->phrase) < termOf.size();
            int term = known ? termOf[static_cast<size_t>(m->phrase)] : m->phrase;
            double weight = known && static_cast<size_t>(m->phrase) < weightOf.size()
                                ? weightOf[static_cast<size_t>(m->phrase)]
                                : 1.0;
            double& w = terms[term];
            w = std::max(w, weight);
        }
        close();
    }
    // Two lines only when together they hold more terms than any one line.
    if (bestPair.first > best.first) {
        column = pairColumn;
        first = pairFirst;
        lines = 2;
    }
}

SearchHit LineAround(std::string_view text,
                     const std::vector<std::pair<uint32_t, uint32_t>>& ranges, uint32_t hit,
                     int lines, size_t& index) {
    SearchHit h;
    index = 0;
    size_t first = std::min<size_t>(hit, text.size());
    size_t start = first == 0 ? std::string_view::npos : text.rfind('\n', first - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    size_t end = text.find('\n', first);
    if (end == std::string_view::npos) end = text.size();
    if (lines == 2 && end < text.size()) {
        size_t second = text.find('\n', end + 1);
        end = second == std::string_view::npos ? text.size() : second;
    }
    index = static_cast<size_t>(
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    if (end - start > kLongestSnippet) {
        size_t from = first > start + kLongestSnippet / 3 ? first - kLongestSnippet / 3 : start;
        // Begin and end between words, not inside one.
        while (from > start && text[from - 1] != ' ' && first - from < kLongestSnippet / 2) --from;
        while (from > start && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
        size_t to = std::min(end, from + kLongestSnippet);
        size_t cut = to;
        while (cut < end && cut > from + kLongestSnippet - 40 && text[cut] != ' ') --cut;
        if (cut < end && text[cut] == ' ') to = cut;
        while (to < end && to > from && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) --to;
        start = from;
        end = to;
    }
    h.snippet = std::string(text.substr(start, end - start));
    std::replace(h.snippet.begin(), h.snippet.end(), '\n', ' ');
    // Only the ranges that start inside the cut part are kept: found by halving, so a
    // line of many hits costs the hits it shows.
    auto from = std::lower_bound(ranges.begin(), ranges.end(),
                                 std::pair<uint32_t, uint32_t>(static_cast<uint32_t>(start), 0));
    for (auto it = from; it != ranges.end() && it->first < end; ++it) {
        h.ranges.emplace_back(static_cast<uint32_t>(it->first - start),
                              static_cast<uint32_t>(std::min<size_t>(it->second, end) - start));
    }
    return h;
}

int32_t EntryLine(std::string_view lines, size_t index) {
    size_t pos = 0;
    for (size_t k = 0; k < index && pos != std::string_view::npos; ++k) {
        pos = lines.find(' ', pos);
        if (pos != std::string_view::npos) ++pos;
    }
    if (pos == std::string_view::npos) return 0;
    return static_cast<int32_t>(std::strtol(
        std::string(lines.substr(pos, lines.find(' ', pos) - pos)).c_str(), nullptr, 10));
}

}  // namespace quillet
