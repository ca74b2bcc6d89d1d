// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/info_scan.h"

#include <cstring>

#include "core/header_fields.h"
#include "lib/string_helpers.h"

namespace quillet {

// `next` is written only on success, so callers must test the result first. A 0x1F with no LF
// after it, as at the very end of the text, doesn't count. k must lie inside the text.
bool SeparatorLineAt(std::string_view text, size_t k, size_t& next) {
    if (text[k] != '\x1f' || (k > 0 && text[k - 1] != '\n')) return false;
    size_t p = k + 1;
    // Some tools other than makeinfo put a form feed after the separator character.
    if (p < text.size() && text[p] == '\f') ++p;
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') {
        next = p + 1;
        return true;
    }
    return false;
}

// With a plain LF separator, "abc\n\x1f\nFile" has its marker line at 6 and gives 4, the 1-based
// place of the LF before the 0x1F. With CR LF, the same m - 2 lands on the 0x1F itself.
int32_t NodePosition(std::string_view text, size_t markerLine) {
    const auto m = static_cast<int32_t>(markerLine);
    if (markerLine >= 4 && text.compare(markerLine - 4, 4, "\x1f\f\r\n") == 0) return m - 3;
    return m - 2;
}

bool IsSeparatorLine(std::string_view strippedLine) {
    return strippedLine == "\x1f" || strippedLine == "\x1f\f";
}

size_t NextSeparatorLine(std::string_view text, size_t pos) {
    const char* base = text.data();
    const size_t n = text.size();
    while (pos < n) {
        const void* hit = std::memchr(base + pos, '\x1f', n - pos);
        if (!hit) break;
        size_t k = static_cast<size_t>(static_cast<const char*>(hit) - base);
        size_t next = 0;
        if (SeparatorLineAt(text, k, next)) {
            // A separator line right after another opens an empty section: the marker line
            // is the one after the last of them.
            size_t more = 0;
            while (next < n && SeparatorLineAt(text, next, more)) next = more;
            // May equal the text's size when the separator ends the text, so callers must not read
            // a byte there unchecked.
            return next;
        }
        // A 0x1F inside a line is ordinary text here; the search resumes one byte on.
        pos = k + 1;
    }
    return std::string_view::npos;
}

size_t ScanMarkerLines(std::string_view text, size_t from,
                       const std::function<ScanStep(size_t, std::string_view)>& onMarker) {
    size_t pos = from;
    std::string scratch;
    for (;;) {
        size_t m = NextSeparatorLine(text, pos);
        if (m == std::string_view::npos) return text.size();
        size_t e = text.find('\n', m);
        if (e == std::string_view::npos) return text.size();  // no line end: not examined
        if (onMarker(m, WithoutCr(text.substr(m, e - m), scratch)) == ScanStep::Stop) return e + 1;
        // Resuming just past the LF keeps a separator on the very next line recognisable, since
        // SeparatorLineAt wants an LF before it.
        pos = e + 1;
    }
}

// Unlike NextSeparatorLine, this takes any 0x1F as a boundary, wherever it stands in a line.
bool NodeBytesAt(std::string_view text, size_t from, size_t& begin, size_t& length) {
    size_t p = from < text.size() ? text.find('\x1f', from) : std::string_view::npos;
    if (p == std::string_view::npos) return false;
    size_t q = text.find('\x1f', p + 1);
    if (q == std::string_view::npos) q = text.size();
    begin = p + 1;
    if (begin < q && text[begin] == '\f') ++begin;
    // In "\x1f\nAB\n\x1f", begin is 1 and q is 5, so length is 3: "\nAB" without its last LF. The
    // test keeps the unsigned subtraction from wrapping when nothing lies between the separators.
    length = q >= begin + 1 ? q - begin - 1 : 0;
    return true;
}

bool IsTrailerMarker(std::string_view strippedLine) {
    return KeyIs(strippedLine, "local variables:");
}

std::string TrailerCoding(std::string_view text, size_t from) {
    size_t pos = from;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos) break;
        // The whole line is lowered, so the name comes back in lower case too: "Coding: UTF-8"
        // gives "utf-8".
        std::string line = LowerCase(StripCr(text.substr(pos, lf - pos)));
        pos = lf + 1;
        if (line == "end:") break;
        // A line shorter than the key simply compares unequal. The blank after the colon is
        // required.
        if (line.compare(0, 8, "coding: ") == 0) {
            std::string name = line.substr(8);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
            return name;
        }
    }
    return std::string();
}

}  // namespace quillet
