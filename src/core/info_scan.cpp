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

size_t ScanMarkerLines(std::string_view text, size_t from,
                       const std::function<ScanStep(size_t, const std::string&)>& onMarker) {
    const char* base = text.data();
    size_t n = text.size();
    size_t pos = from;
    while (pos < n) {
        const void* hit = std::memchr(base + pos, '\x1f', n - pos);
        if (!hit) break;
        size_t k = static_cast<size_t>(static_cast<const char*>(hit) - base);
        size_t m = 0;
        if (!SeparatorLineAt(text, k, m)) {
            pos = k + 1;
            continue;
        }
        const void* lf = m < n ? std::memchr(base + m, '\n', n - m) : nullptr;
        if (!lf) return n;  // the marker line has no line end: not examined
        size_t e = static_cast<size_t>(static_cast<const char*>(lf) - base);
        std::string line = StripCr(std::string_view(base + m, e - m));
        if (onMarker(m, line) == ScanStep::Stop) return e + 1;
        pos = e + 1;
    }
    return n;
}

bool IsTrailerMarker(const std::string& strippedLine) {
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
