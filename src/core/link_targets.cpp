#include "core/link_targets.h"

#include "lib/string_helpers.h"

namespace quillet {

namespace {

// 1-based access to the node text.
char At(const std::string& T, int64_t pos) {
    return (pos >= 1 && pos <= static_cast<int64_t>(T.size())) ? T[static_cast<size_t>(pos - 1)] : '\0';
}

// The target after a label: from the second character after the colon at c up to a "."
// or "," outside parentheses. A "." ends it only before a blank, TAB, line end, ")" or
// the end of the text, since node names may hold periods. Nothing when the text ends first.
std::optional<std::string> TargetScan(const std::string& T, int64_t c) {
    const int64_t len = static_cast<int64_t>(T.size());
    bool paren = false;
    std::string target;
    for (int64_t i = c + 2; i <= len; ++i) {
        char ch = At(T, i);
        if (paren) {
            if (ch == ')') paren = false;
        } else {
            if (ch == ',') return target;
            if (ch == '.') {
                char next = At(T, i + 1);
                if (i == len || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == ')') {
                    return target;
                }
            }
            if (ch == '(') paren = true;
        }
        target += ch;
    }
    return std::nullopt;
}

int64_t FindFrom(const std::string& T, char ch, int64_t from) {
    if (from < 1) from = 1;
    if (from > static_cast<int64_t>(T.size())) return 0;
    size_t p = T.find(ch, static_cast<size_t>(from - 1));
    return p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}

}  // namespace

std::string NormalizeTarget(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        char c = (ch == '\n' || ch == '\r') ? ' ' : ch;
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

LinkResult LinkTarget(const std::string& T, int32_t selStart, LinkKind kind) {
    LinkResult r;
    if (kind == LinkKind::Menu) {
        int64_t n = selStart;
        while (n >= 1 && At(T, n) != '*') --n;
        if (n < 1) {
            r.invalidFormat = true;
            return r;
        }
        int64_t b = n + 2;
        int64_t c = FindFrom(T, ':', b);
        if (c == 0) return r;
        if (At(T, c + 1) == ':') {
            r.target = NormalizeTarget(T.substr(static_cast<size_t>(b - 1), static_cast<size_t>(c - b)));
            return r;
        }
        std::optional<std::string> raw = TargetScan(T, c);
        if (!raw) return r;
        // A target of blanks only is no target; an empty one means the Top node.
        if (!raw->empty() && raw->find_first_not_of(" \r\n") == std::string::npos) return r;
        r.target = NormalizeTarget(*raw);
        return r;
    }
    int64_t c = FindFrom(T, ':', selStart);
    if (c == 0) return r;
    if (At(T, c + 1) == ':') {
        int64_t n = selStart;
        bool found = false;
        static const char kNote[] = "*note ";
        while (n - 4 >= 1) {
            bool same = true;
            for (int64_t k = 0; k < 6 && same; ++k) same = LowerChar(At(T, n - 4 + k)) == kNote[k];
            if (same) {
                found = true;
                break;
            }
            --n;
        }
        if (!found || c < n + 2) return r;
        r.target = NormalizeTarget(T.substr(static_cast<size_t>(n + 1), static_cast<size_t>(c - n - 2)));
        return r;
    }
    std::optional<std::string> raw = TargetScan(T, c);
    if (raw) r.target = NormalizeTarget(*raw);
    return r;
}

std::vector<LinkMark> MarkLinks(const std::string& T) {
    std::vector<LinkMark> marks;
    auto mark = [&](size_t from, size_t length, LinkKind kind) {
        LinkMark m{static_cast<int32_t>(from), static_cast<int32_t>(length), kind, std::nullopt};
        m.target = LinkTarget(T, m.offset, kind).target;
        marks.push_back(std::move(m));
    };
    const size_t n = T.size();
    size_t s = T.find('*');
    while (s != std::string::npos) {
        // A star as the node's very first character is never a link.
        if (s > 0) {
            if (T[s - 1] == '\n' && s + 1 < n && T[s + 1] == ' ') {
                // The end of the node's text ends its last line too.
                size_t eol = T.find('\n', s + 1);
                if (eol == std::string::npos) eol = n;
                {
                    size_t colon = T.find(':', s);
                    if (colon < eol && colon + 1 < eol && (T[colon + 1] == ':' || T[colon + 1] == ' ')) {
                        mark(s + 2, colon - s - 2, LinkKind::Menu);
                        s = eol;
                    }
                }
                // A star that opens a line and is followed by a blank is never a reference.
            } else if (s + 5 < n && LowerChar(T[s + 1]) == 'n' && LowerChar(T[s + 2]) == 'o' &&
                       LowerChar(T[s + 3]) == 't' && LowerChar(T[s + 4]) == 'e' && T[s + 5] == ' ') {
                size_t colon = T.find(':', s + 6);
                // Without a colon after it the star marks nothing; the scan moves on.
                if (colon != std::string::npos) {
                    mark(s + 6, colon - s - 6, LinkKind::Note);
                    s = colon;
                }
            }
        }
        s = T.find('*', s + 1);
    }
    return marks;
}

}  // namespace quillet
