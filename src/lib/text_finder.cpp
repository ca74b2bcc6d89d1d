// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/text_finder.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "lib/string_helpers.h"

namespace quillet {

namespace {

bool IsLowerLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }

// How common a byte is in Info text: blanks, line feeds and the frequent letters high,
// other characters low.
int Commonness(unsigned char c) {
    static const char kLetters[] = "zqjxkvbpygfwmucldrhsnioate";  // rising frequency
    if (c == ' ' || c == '\n') return 60;
    if (IsLowerLetter(c)) return 10 + static_cast<int>(std::strchr(kLetters, c) - kLetters);
    if (c == '.' || c == ',' || c == '-' || c == '*') return 20;
    return 5;
}

}  // namespace

TextFinder::TextFinder(std::string s) : s_(std::move(s)) {
    if (s_.empty()) return;
    auto commonness = [&](size_t i) { return Commonness(static_cast<unsigned char>(s_[i])); };
    for (size_t i = 1; i < s_.size(); ++i) {
        if (commonness(i) < commonness(a_)) a_ = i;
    }
    b_ = a_ == 0 ? s_.size() - 1 : 0;
    for (size_t i = 0; i < s_.size(); ++i) {
        if (i != a_ && commonness(i) < commonness(b_)) b_ = i;
    }
    auto fold = [&](size_t i) -> unsigned char {
        return IsLowerLetter(static_cast<unsigned char>(s_[i])) ? 0x20 : 0;
    };
    foldA_ = fold(a_);
    wantA_ = static_cast<unsigned char>(s_[a_]);
    foldB_ = fold(b_);
    wantB_ = static_cast<unsigned char>(s_[b_]);
}

bool TextFinder::MatchesAt(const char* p) const {
    for (size_t i = 0; i < s_.size(); ++i) {
        if (LowerChar(p[i]) != s_[i]) return false;
    }
    return true;
}

size_t TextFinder::Next(std::string_view text, size_t from) const {
    const size_t m = s_.size();
    const size_t n = text.size();
    if (m == 0 || n < m || from > n - m) return std::string_view::npos;
    const char* d = text.data();
    const size_t last = n - m;  // the last possible start
    // One or two bytes are wholly checked by the filter.
    const bool filterIsMatch = m <= 2;
    size_t k = from;
#ifdef __SSE2__
    const __m128i foldA = _mm_set1_epi8(static_cast<char>(foldA_));
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(wantA_));
    const __m128i foldB = _mm_set1_epi8(static_cast<char>(foldB_));
    const __m128i wantB = _mm_set1_epi8(static_cast<char>(wantB_));
    // Sixteen starts at a time; every byte loaded lies below k + 15 + m <= n.
    for (; k <= last && last - k >= 15; k += 16) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k + a_));
        __m128i eq = _mm_cmpeq_epi8(_mm_or_si128(va, foldA), wantA);
        if (m > 1) {
            __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k + b_));
            eq = _mm_and_si128(eq, _mm_cmpeq_epi8(_mm_or_si128(vb, foldB), wantB));
        }
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
        while (mask != 0) {
            unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (filterIsMatch || MatchesAt(d + k + bit)) return k + bit;
            mask &= mask - 1;
        }
    }
#endif
    for (; k <= last; ++k) {
        if ((static_cast<unsigned char>(d[k + a_]) | foldA_) == wantA_ && MatchesAt(d + k))
            return k;
    }
    return std::string_view::npos;
}

}  // namespace quillet
