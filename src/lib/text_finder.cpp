// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/text_finder.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUILLET_WIDE_FILTER 1
// glibc 2.33 and later; its header spells bool as C's _Bool, which clang's C++ refuses.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define QUILLET_LIBC_CPU_FEATURES 1
#endif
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

#ifdef QUILLET_WIDE_FILTER
// The processor's 32-byte compares, where it has them: the filter then passes over twice
// the text per step (the program itself is built for the SSE2 every x86-64 has).
bool HasWideCompares() {
    // The C library's own reading of the processor: the compiler's __builtin_cpu_supports
    // links a start-up routine that asks the processor again in every run, about 0.1 ms
    // under a virtual machine, where each such question leaves the guest.
#ifdef QUILLET_LIBC_CPU_FEATURES
    static const bool has = CPU_FEATURE_ACTIVE(AVX2);
#else
    static const bool has = __builtin_cpu_supports("avx2");
#endif
    return has;
}

// From start k, 32 starts at a time: the first block of 32 holding a start whose bytes at
// a and b pass the filter, its mask of such starts returned and k left at its first start;
// 0 when fewer than 32 starts are left first (k then at the first start not looked at).
__attribute__((target("avx2"))) uint32_t NextWideBlock(const char* d, size_t& k, size_t last,
                                                       size_t a, size_t b, bool two,
                                                       const unsigned char (&fw)[4]) {
    const __m256i foldA = _mm256_set1_epi8(static_cast<char>(fw[0]));
    const __m256i wantA = _mm256_set1_epi8(static_cast<char>(fw[1]));
    const __m256i foldB = _mm256_set1_epi8(static_cast<char>(fw[2]));
    const __m256i wantB = _mm256_set1_epi8(static_cast<char>(fw[3]));
    // Every byte loaded lies below k + 31 + m <= n.
    for (; k <= last && last - k >= 31; k += 32) {
        __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k + a));
        __m256i eq = _mm256_cmpeq_epi8(_mm256_or_si256(va, foldA), wantA);
        if (two) {
            __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k + b));
            eq = _mm256_and_si256(eq, _mm256_cmpeq_epi8(_mm256_or_si256(vb, foldB), wantB));
        }
        uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(eq));
        if (mask != 0) return mask;
    }
    return 0;
}
#endif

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
#ifdef QUILLET_WIDE_FILTER
    if (HasWideCompares()) {
        const unsigned char fw[4] = {foldA_, wantA_, foldB_, wantB_};
        while (uint32_t mask = NextWideBlock(d, k, last, a_, b_, m > 1, fw)) {
            while (mask != 0) {
                unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
                if (filterIsMatch || MatchesAt(d + k + bit)) return k + bit;
                mask &= mask - 1;
            }
            k += 32;
        }
    }
#endif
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
