// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/info_scan.h"

#include <cstring>

#include "core/header_fields.h"
#include "lib/string_helpers.h"

namespace quillet {

bool SeparatorLineAt(std::string_view text, size_t k, size_t& next) {
    if (text[k] != '\x1f' || (k > 0 && text[k - 1] != '\n')) return false;
    if (k + 1 < text.size() && text[k + 1] == '\n') {
        next = k + 2;
        return true;
    }
    if (k + 2 < text.size() && text[k + 1] == '\r' && text[k + 2] == '\n') {
        next = k + 3;
        return true;
    }
    return false;
}

size_t NextSeparatorLine(std::string_view text, size_t pos) {
    const char* base = text.data();
    const size_t n = text.size();
    while (pos < n) {
        const void* hit = std::memchr(base + pos, '\x1f', n - pos);
        if (!hit) break;
        size_t k = static_cast<size_t>(static_cast<const char*>(hit) - base);
        size_t next = 0;
        if (SeparatorLineAt(text, k, next)) return next;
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
        pos = e + 1;
    }
}

bool IsTrailerMarker(std::string_view strippedLine) {
    return KeyIs(strippedLine, "local variables:");
}

std::string TrailerCoding(std::string_view text, size_t from) {
    size_t pos = from;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos) break;
        std::string line = LowerCase(StripCr(text.substr(pos, lf - pos)));
        pos = lf + 1;
        if (line == "end:") break;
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
