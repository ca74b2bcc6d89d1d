// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/index_entries.h"

#include <algorithm>

namespace quillet {

const std::string_view kIndexMarker("\0\b[index\0\b]", 11);

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// No node has this many lines; a larger N is read as this.
constexpr int64_t kLongestNode = 100000000;

// Reads "(line N)" at the start of s (blanks allowed inside); -1 when it is not there.
int32_t LineMark(std::string_view s, size_t& length) {
    if (s.substr(0, 5) != "(line") return -1;
    size_t i = 5;
    while (i < s.size() && s[i] == ' ') ++i;
    int64_t n = 0;
    size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        n = std::min<int64_t>(n * 10 + (s[i] - '0'), kLongestNode);
        ++i;
    }
    if (i == digits || i >= s.size() || s[i] != ')') return -1;
    length = i + 1;
    return static_cast<int32_t>(n);
}

// Splits an entry line's text after "* " (its "(line N)" already cut off) into entry and
// target. False when it holds no target.
bool SplitEntry(std::string_view s, IndexEntry& out) {
    std::string_view entry, rest;
    if (!s.empty() && s[0] == '\x7f') {
        size_t close = s.find('\x7f', 1);
        if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ':')
            return false;
        entry = s.substr(1, close - 1);
        rest = s.substr(close + 1);
    } else {
        // The target starts after the last ": " (or ":" TAB); a quoted target may hold colons.
        size_t quote = s.find('\x7f');
        std::string_view head = quote == std::string_view::npos ? s : s.substr(0, quote);
        size_t colon = std::string_view::npos;
        for (size_t i = head.size(); i-- > 0;) {
            if (head[i] == ':' && (i + 1 == s.size() || IsBlank(s[i + 1]) || s[i + 1] == '\x7f' ||
                                   (i + 1 < s.size() && s[i + 1] == ':'))) {
                // "name::" : the double colon ends the name.
                if (i > 1 && head[i - 1] == ':') --i;
                colon = i;
                break;
            }
        }
        if (colon == std::string_view::npos || colon == 0) return false;
        entry = s.substr(0, colon);
        rest = s.substr(colon);
    }
    // rest starts at the colon that ends the entry.
    if (rest.size() >= 2 && rest[1] == ':') {
        out.text = std::string(entry);
        out.target = out.text;
        return true;
    }
    std::string_view target = Trim(rest.substr(1));
    if (!target.empty() && target[0] == '\x7f') {
        size_t close = target.find('\x7f', 1);
        if (close == std::string_view::npos) return false;
        target = target.substr(1, close - 1);
    } else {
        // The target ends at "." (before a blank or the end), "," or TAB.
        size_t end = target.size();
        for (size_t i = 0; i < target.size(); ++i) {
            char c = target[i];
            if (c == ',' || c == '\t' ||
                (c == '.' &&
                 (i + 1 == target.size() || IsBlank(target[i + 1]) || target[i + 1] == ')'))) {
                end = i;
                break;
            }
        }
        target = Trim(target.substr(0, end));
    }
    if (target.empty()) return false;
    out.text = std::string(entry);
    out.target = std::string(target);
    return true;
}

}  // namespace

bool IsIndexNode(std::string_view nodeText, std::string_view nodeName) {
    if (nodeText.find(kIndexMarker) != std::string_view::npos) return true;
    return nodeName.size() >= 5 && (nodeName.substr(nodeName.size() - 5) == "Index" ||
                                    nodeName.substr(nodeName.size() - 5) == "index");
}

std::vector<IndexEntry> IndexEntries(std::string_view text) {
    std::vector<IndexEntry> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        size_t next = eol + 1;
        if (line.size() > 2 && line[0] == '*' && line[1] == ' ') {
            std::string_view body = line.substr(2);
            while (!body.empty() && IsBlank(body.back())) body.remove_suffix(1);
            int32_t lineNo = 0;
            // "(line N)" closes the line, or stands alone on the next one.
            size_t open = body.rfind("(line");
            size_t len = 0;
            if (open != std::string_view::npos && LineMark(body.substr(open), len) >= 0 &&
                open + len == body.size()) {
                lineNo = LineMark(body.substr(open), len);
                body = body.substr(0, open);
            } else if (next < text.size()) {
                size_t eol2 = text.find('\n', next);
                if (eol2 == std::string_view::npos) eol2 = text.size();
                std::string_view nextLine = Trim(text.substr(next, eol2 - next));
                int32_t n = LineMark(nextLine, len);
                if (n >= 0 && len == nextLine.size() && next < text.size() && IsBlank(text[next])) {
                    lineNo = n;
                    next = eol2 + 1;
                }
            }
            IndexEntry entry;
            if (SplitEntry(Trim(body), entry)) {
                entry.line = lineNo;
                out.push_back(std::move(entry));
            }
        }
        pos = next;
    }
    return out;
}

int32_t LineOffset(std::string_view text, int32_t line) {
    if (line < 1) return 0;
    size_t pos = 0;
    // The header is line 1: it follows the text's first line feed.
    for (int32_t k = 0; k < line; ++k) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) return static_cast<int32_t>(text.size());
        pos = lf + 1;
    }
    return static_cast<int32_t>(pos);
}

}  // namespace quillet
