#include "platform/document_view.h"

namespace quillet {

namespace {
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

size_t FindInText(std::string_view text, std::string_view needle, size_t from, bool matchCase) {
    if (needle.empty() || from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    if (matchCase) return text.find(needle, from);
    const size_t last = text.size() - needle.size();
    for (size_t i = from; i <= last; ++i) {
        size_t k = 0;
        while (k < needle.size() && Lower(text[i + k]) == Lower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace quillet
