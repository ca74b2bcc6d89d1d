// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reflow.h"

#include <algorithm>

#include "lib/characters.h"

namespace quillet {

namespace {

constexpr char16_t kParagraph = u'\u2029';
// makeinfo's fill column when a node has too little prose to tell its own.
constexpr int kUsualFillColumn = 72;
constexpr int kFewestFillColumn = 40;
constexpr int kMostFillColumn = 79;
// A paragraph's first line may stand out by this many blanks (makeinfo's paragraph
// indentation is three; a footnote's first line holds its number too).
constexpr int kFirstLineIndent = 8;

struct Line {
    int32_t start = 0;
    int32_t end = 0;           // before its line feed (and a carriage return before that)
    int indent = 0;            // leading blanks
    int width = 0;             // in characters
    int firstWord = 0;         // the characters of its first word
    int textColumn = -1;       // after a list item's bullet or number: where its text starts
    bool blank = true;         // nothing but blanks
    bool plain = true;         // no control characters, no columns of blanks
    bool fixed = false;        // the header, a heading or its underline, a menu line
    bool sentenceEnd = false;  // ends with a full stop, a question or an exclamation mark
};

bool IsCloser(std::string_view s, size_t i) {
    char c = s[i];
    return c == ')' || c == ']' || c == '\'' || c == '"';
}

// Closing quotes in UTF-8: U+2019 and U+201D.
bool IsUtf8Closer(std::string_view s, size_t i) {
    return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xE2 &&
           static_cast<unsigned char>(s[i + 1]) == 0x80 &&
           (static_cast<unsigned char>(s[i + 2]) == 0x99 ||
            static_cast<unsigned char>(s[i + 2]) == 0x9D);
}

// The columns of a list item's bullet or number with the blank after it, 0 for none.
int MarkerWidth(std::string_view s) {
    if (s.size() >= 2 && (s[0] == '*' || s[0] == '-') && s[1] == ' ') return 2;
    if (s.size() >= 4 && s.substr(0, 4) == "\xE2\x80\xA2 ") return 2;  // U+2022
    size_t n = 0;
    while (n < s.size() && n < 3 && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0 && !s.empty() && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')))
        n = 1;
    if (n > 0 && n + 1 < s.size() && s[n] == '.' && s[n + 1] == ' ') return static_cast<int>(n) + 2;
    return 0;
}

bool IsUnderline(std::string_view s) {
    if (s.size() < 2) return false;
    char c = s[0];
    if (c != '*' && c != '=' && c != '-' && c != '.') return false;
    return s.find_first_not_of(c) == std::string_view::npos;
}

Line Analyse(std::string_view text, int32_t start, int32_t end, bool utf8) {
    Line l;
    l.start = start;
    l.end = end;
    std::string_view s = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    l.indent = static_cast<int>(i);
    l.width = l.indent;
    if (i == s.size()) return l;
    l.blank = false;
    std::string_view rest = s.substr(i);
    if (int m = MarkerWidth(rest)) l.textColumn = l.indent + m;
    int blanks = 0;
    bool inFirstWord = true;
    bool sentence = false;
    for (; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F) l.plain = false;
        if (utf8 && (b & 0xC0) == 0x80) continue;
        ++l.width;
        if (b == ' ') {
            ++blanks;
            inFirstWord = false;
            continue;
        }
        // Two blanks follow the end of a sentence; any other run of them makes columns.
        if (blanks > 2 || (blanks == 2 && !sentence)) l.plain = false;
        blanks = 0;
        if (inFirstWord) ++l.firstWord;
        if (IsCloser(s, i) || (utf8 && IsUtf8Closer(s, i))) continue;
        sentence = b == '.' || b == '?' || b == '!';
    }
    l.sentenceEnd = sentence && blanks == 0;
    if (l.indent == 0 && (rest.substr(0, 2) == "* " || IsUnderline(rest))) l.fixed = true;
    if (rest.substr(0, 6) == "File: " && rest.find("Node: ") != std::string_view::npos)
        l.fixed = true;
    return l;
}

bool Prose(const Line& l) { return !l.blank && l.plain && !l.fixed; }

}  // namespace

std::vector<FlowedParagraph> FindParagraphs(std::string_view bytes, bool utf8) {
    std::vector<Line> lines;
    int32_t size = static_cast<int32_t>(bytes.size());
    for (int32_t start = 0; start <= size;) {
        size_t nl = bytes.find('\n', static_cast<size_t>(start));
        int32_t stop = nl == std::string_view::npos ? size : static_cast<int32_t>(nl);
        int32_t end =
            stop > start && bytes[static_cast<size_t>(stop) - 1] == '\r' ? stop - 1 : stop;
        lines.push_back(Analyse(bytes, start, end, utf8));
        start = stop + 1;
    }
    // A heading is the line over an underline. A menu runs from its "* Menu:" line to
    // the first line after a blank one that is no entry.
    bool inMenu = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        Line& l = lines[k];
        std::string_view s =
            bytes.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start));
        if (s.substr(0, 7) == "* Menu:") inMenu = true;
        if (inMenu && !l.blank && s.substr(0, 2) != "* " && k > 0 && lines[k - 1].blank)
            inMenu = false;
        if (inMenu) l.fixed = true;
        if (k > 0 && l.indent == 0 && IsUnderline(s)) lines[k - 1].fixed = true;
    }
    // The node's fill column: its widest line of prose that another line of prose follows,
    // at most makeinfo's usual one, unless many lines are wider (verbatim text and words
    // too long to break are few).
    int fill = 0;
    int wide = 0;
    int candidates = 0;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const Line& l = lines[k];
        if (!Prose(l) || !Prose(lines[k + 1]) || l.width > kMostFillColumn) continue;
        ++candidates;
        if (l.width > kUsualFillColumn) {
            ++wide;
        } else {
            fill = std::max(fill, l.width);
        }
    }
    if (wide * 4 > candidates) fill = kMostFillColumn;
    // Two lines or one tell too little: an example's line would set the column.
    if (fill < kFewestFillColumn || candidates < 3) fill = kUsualFillColumn;

    // The line after `a` continues its paragraph when it is prose at the paragraph's
    // indentation whose first word would not have fitted on `a`.
    auto continues = [&](const Line& a, const Line& b, bool first, int indent) {
        if (!Prose(b) || b.textColumn >= 0) return false;
        if (first) {
            bool under = a.textColumn >= 0
                             ? b.indent == a.textColumn
                             : b.indent <= a.indent && a.indent - b.indent <= kFirstLineIndent;
            if (!under) return false;
        } else if (b.indent != indent) {
            return false;
        }
        return a.width <= fill && a.width + (a.sentenceEnd ? 2 : 1) + b.firstWord > fill;
    };

    std::vector<FlowedParagraph> out;
    for (size_t i = 0; i < lines.size();) {
        const Line& a = lines[i];
        if (!Prose(a)) {
            ++i;
            continue;
        }
        size_t j = i;
        int indent = 0;
        while (j + 1 < lines.size() && continues(lines[j], lines[j + 1], j == i, indent)) {
            indent = lines[j + 1].indent;
            ++j;
        }
        if (j > i) {
            out.push_back(FlowedParagraph{a.start, lines[j].end - a.start, indent});
        } else if (a.indent <= 3) {
            out.push_back(
                FlowedParagraph{a.start, a.end - a.start, a.textColumn >= 0 ? a.textColumn : 0});
        }
        i = j + 1;
    }
    return out;
}

void FlowParagraphs(std::u16string& characters, int32_t origin,
                    const std::vector<FlowedParagraph>& paragraphs) {
    int32_t limit = origin + static_cast<int32_t>(characters.size());
    for (const FlowedParagraph& p : paragraphs) {
        if (p.end() <= origin) continue;
        if (p.offset >= limit) break;
        int32_t end = std::min(p.end(), limit);
        for (int32_t k = std::max(p.offset, origin); k < end; ++k) {
            if (characters[static_cast<size_t>(k - origin)] != u'\n') continue;
            characters[static_cast<size_t>(k - origin)] = u' ';
            for (int32_t n = 0; n < p.indent && k + 1 < end &&
                                characters[static_cast<size_t>(k + 1 - origin)] == u' ';
                 ++n) {
                characters[static_cast<size_t>(++k - origin)] = kFiller;
            }
        }
    }
}

std::string ShownFilledAsUtf8(const ShownText& shown, int width) {
    const std::u16string& chars = shown.characters;
    std::u16string out;
    out.reserve(chars.size() + chars.size() / 8);
    auto plain = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            if (chars[k] == kFiller) continue;
            out += chars[k] == kParagraph ? u'\n' : chars[k];
        }
    };
    auto columns = [](std::u16string_view s) {
        int n = 0;
        for (char16_t c : s) n += !(c >= 0xDC00 && c < 0xE000);
        return n;
    };
    size_t done = 0;
    for (const FlowedParagraph& p : shown.paragraphs) {
        size_t from = static_cast<size_t>(p.offset);
        size_t to = std::min(static_cast<size_t>(p.end()), chars.size());
        if (from < done || from >= to) continue;
        plain(done, from);
        // The paragraph's characters seen, its breaks and fillers gone.
        std::u16string text;
        for (size_t k = from; k < to; ++k) {
            char16_t c = chars[k];
            if (c == kFiller) continue;
            text += c == kParagraph || c == u'\n' ? u' ' : c;
        }
        size_t k = text.find_first_not_of(u' ');
        if (k == std::u16string::npos) k = text.size();
        out.append(text, 0, k);
        int column = static_cast<int>(k);
        bool lineHasWord = false;
        while (k < text.size()) {
            size_t wordStart = text.find_first_not_of(u' ', k);
            if (wordStart == std::u16string::npos) break;  // blanks at the end go
            size_t wordEnd = text.find(u' ', wordStart);
            if (wordEnd == std::u16string::npos) wordEnd = text.size();
            std::u16string_view gap(text.data() + k, wordStart - k);
            std::u16string_view word(text.data() + wordStart, wordEnd - wordStart);
            int gapWidth = static_cast<int>(gap.size());
            int wordWidth = columns(word);
            if (lineHasWord && column + gapWidth + wordWidth > width) {
                out += u'\n';
                out.append(static_cast<size_t>(p.indent), u' ');
                column = p.indent;
            } else {
                out += gap;
                column += gapWidth;
            }
            out += word;
            column += wordWidth;
            lineHasWord = true;
            k = wordEnd;
        }
        done = to;
    }
    plain(done, chars.size());
    return Utf8FromUtf16(out);
}

}  // namespace quillet
