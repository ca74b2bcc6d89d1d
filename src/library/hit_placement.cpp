// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/hit_placement.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace quillet {

std::vector<Match> ParseMatches(std::string_view s) {
    std::vector<Match> out;
    std::vector<uint32_t> nums;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        uint32_t v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            v = v * 10 + static_cast<uint32_t>(s[i++] - '0');
        nums.push_back(v);
    }
    for (size_t k = 0; k + 3 < nums.size(); k += 4) {
        out.push_back(
            {static_cast<int>(nums[k]), static_cast<int>(nums[k + 1]), nums[k + 2], nums[k + 3]});
    }
    return out;
}

void BestLine(const std::vector<Match>& matches, const std::string_view texts[3], int& column,
              uint32_t& first) {
    column = -1;
    size_t bestCount = 0;
    std::vector<const Match*> inColumn;
    for (int col : {1, 2, 0}) {
        const std::string_view text = texts[col];
        inColumn.clear();
        for (const Match& m : matches) {
            if (m.column == col && m.start <= text.size()) inColumn.push_back(&m);
        }
        // The index gives them in order already; sorting keeps one pass over the text.
        std::stable_sort(inColumn.begin(), inColumn.end(),
                         [](const Match* a, const Match* b) { return a->start < b->start; });
        // One walk: the newline ending the current line is looked for once, not once
        // per match, so a line of many hits costs no more than its length.
        size_t nextBreak = text.find('\n');
        std::set<int> phrases;
        uint32_t lineFirst = 0;
        auto close = [&] {
            if (phrases.size() > bestCount) {
                bestCount = phrases.size();
                column = col;
                first = lineFirst;
            }
            phrases.clear();
        };
        for (const Match* m : inColumn) {
            if (nextBreak != std::string_view::npos && m->start > nextBreak) {
                close();
                while (nextBreak != std::string_view::npos && m->start > nextBreak)
                    nextBreak = text.find('\n', nextBreak + 1);
            }
            if (phrases.empty()) lineFirst = m->start;
            phrases.insert(m->phrase);
        }
        close();
    }
}

SearchHit LineAround(std::string_view text,
                     const std::vector<std::pair<uint32_t, uint32_t>>& ranges, uint32_t hit,
                     size_t& index) {
    SearchHit h;
    index = 0;
    size_t first = std::min<size_t>(hit, text.size());
    size_t start = first == 0 ? std::string_view::npos : text.rfind('\n', first - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    size_t end = text.find('\n', first);
    if (end == std::string_view::npos) end = text.size();
    index = static_cast<size_t>(
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    if (end - start > kLongestSnippet) {
        size_t from = first > start + kLongestSnippet / 3 ? first - kLongestSnippet / 3 : start;
        while (from > start && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
        size_t to = std::min(end, from + kLongestSnippet);
        while (to < end && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
        start = from;
        end = to;
    }
    h.snippet = std::string(text.substr(start, end - start));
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
