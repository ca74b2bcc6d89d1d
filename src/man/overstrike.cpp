// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/overstrike.h"

namespace quillet {
namespace {

// The length of the UTF-8 character at s[i] (1 for a byte that starts none).
size_t CharLength(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The first byte tells the length: 0xE2 starts a character of three bytes. A stray
    // continuation byte (0x80 to 0xBF) counts as one.
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    // A character cut off by the end of the input is taken byte by byte, which keeps the reads
    // below in range.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Extends the last run when the new bytes follow it directly in the same style. Calls must come in
// text order for the runs to stay sorted.
void AddRun(std::vector<StyleRun>& runs, int32_t offset, int32_t length, TextStyle style) {
    if (!runs.empty() && runs.back().style == style &&
        runs.back().offset + runs.back().length == offset) {
        runs.back().length += length;
        return;
    }
    runs.push_back(StyleRun{offset, length, style});
}

}  // namespace

// Makes one pass over the input: each round consumes either an escape sequence, a stray backspace,
// or one character with all its overstrikes. Offsets in the styles count bytes of the output, not
// of the input.
StyledText DecodeOverstrike(std::string_view in) {
    StyledText out;
    out.text.reserve(in.size() / 2 + 16);
    // These last from one escape to the next, across lines, while overstrike emphasis belongs to a
    // single character.
    bool sgrBold = false, sgrItalic = false;
    size_t i = 0;
    while (i < in.size()) {
        // ESC [ ... m: a change of rendition; any other escape sequence is dropped.
        if (in[i] == '\x1b' && i + 1 < in.size() && in[i + 1] == '[') {
            size_t j = i + 2;
            while (j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';')) ++j;
            if (j < in.size() && in[j] == 'm') {
                std::string_view params = in.substr(i + 2, j - i - 2);
                // "ESC [ m" without a number is a reset.
                if (params.empty()) params = "0";
                size_t p = 0;
                // `<=` lets an empty code after a final ";" be seen, which resets as well. "1;4"
                // is read as "1", then "4", and turns on both flags.
                while (p <= params.size()) {
                    size_t q = params.find(';', p);
                    if (q == std::string_view::npos) q = params.size();
                    const std::string_view code = params.substr(p, q - p);
                    if (code == "0" || code.empty())
                        sgrBold = sgrItalic = false;
                    else if (code == "1")
                        sgrBold = true;
                    else if (code == "22")
                        sgrBold = false;
                    else if (code == "3" || code == "4")
                        sgrItalic = true;
                    else if (code == "23" || code == "24")
                        sgrItalic = false;
                    p = q + 1;
                }
            }
            // Skips the sequence's last byte whether or not it was "m"; a sequence cut off by the
            // end of the input ends the loop.
            i = j < in.size() ? j + 1 : j;
            continue;
        }
        // A backspace that strikes over nothing (at a line's start, or last) moves nowhere.
        if (in[i] == '\b') {
            ++i;
            continue;
        }
        size_t len = CharLength(in, i);
        std::string_view ch = in.substr(i, len);
        bool bold = false, italic = false;
        size_t next = i + len;
        // Overstrikes: each "BS char" replaces what was written, remembering how.
        while (next < in.size() && in[next] == '\b' && next + 1 < in.size()) {
            const size_t l2 = CharLength(in, next + 1);
            const std::string_view over = in.substr(next + 1, l2);
            // Tested before the underscore, so "_ BS _" is a bold underscore and not an italic
            // one.
            if (over == ch) {
                bold = true;
            } else if (ch == "_") {
                italic = true;
            }
            // The next overstrike is compared with this character: in "_ BS X BS X" the first
            // makes it italic, the second bold, and bold wins below.
            ch = over;
            next += 1 + l2;
        }
        const int32_t at = static_cast<int32_t>(out.text.size());
        out.text.append(ch);
        const int32_t n = static_cast<int32_t>(ch.size());
        // A line break carries no style, so no run reaches across lines.
        if (ch != "\n") {
            if (bold || sgrBold)
                AddRun(out.styles, at, n, TextStyle::Bold);
            else if (italic || sgrItalic)
                AddRun(out.styles, at, n, TextStyle::Italic);
        }
        i = next;
    }
    return out;
}

}  // namespace quillet
