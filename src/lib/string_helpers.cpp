// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/string_helpers.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quillet {

// Supplies text, path and number helpers, plus the one piece of shared state, the program
// directory. InitGlobals without an argument works that directory out and hands it to the
// overload, which stores it with a closing separator; AppDir is empty until one of them has run.
// The path functions cut at the last separator or dot, and the number functions convert without
// regard to the locale.
std::string AppDir;

bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == kPathSeparator;
#endif
}

std::string ReplaceStr(const std::string& text, const std::string& find, const std::string& with) {
    // An empty search text would never advance; the text comes back unchanged.
    if (find.empty()) return text;
    std::string result;
    // Start of the part not yet copied. It moves past each hit in the original text, so inserted
    // text is not searched: "aaa" with "aa" to "b" hits at 0, goes on from 2 and gives "ba".
    size_t scan = 0;
    for (;;) {
        size_t hit = text.find(find, scan);
        if (hit == std::string::npos) break;
        if (result.empty()) result.reserve(text.size());
        result.append(text, scan, hit - scan);
        result += with;
        scan = hit + find.size();
    }
    // A hit moves scan by at least one, because find is not empty, so 0 here means there was no
    // hit.
    if (scan == 0) return text;
    if (scan < text.size()) result.append(text, scan, std::string::npos);
    return result;
}

std::string NumStr(int16_t value) { return std::to_string(value); }
std::string NumStr(int32_t value) { return std::to_string(value); }
std::string NumStr(int64_t value) { return std::to_string(value); }

std::string NumStr(float value) {
    // Shortest text that reads back as the same single; "." whatever the locale.
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

static size_t LastSeparator(const std::string& path) {
    // i runs one ahead of the position tested, so the unsigned counter stops at 0 instead of
    // wrapping round.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) return i - 1;
    }
    return std::string::npos;
}

// A path without a separator gives an empty text, not the path itself, so a bare file name is lost
// here.
std::string StripPath(const std::string& path) {
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(sep + 1);
}

std::string GetPath(const std::string& FilePath) {
    size_t sep = LastSeparator(FilePath);
    return sep == std::string::npos ? std::string() : FilePath.substr(0, sep + 1);
}

std::string GetExt(const std::string& path) {
    // The walk does not stop at a separator: a dot in a directory name counts.
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void InitGlobals(const std::string& programDir) {
    AppDir = programDir;
    if (AppDir.empty() || !IsPathSeparator(AppDir.back())) AppDir += kPathSeparator;
}

void InitGlobals() {
    std::string dir;
    std::array<char, PATH_MAX> buf{};
    // readlink writes no terminating zero; the length it returns marks the end of the path. On
    // failure dir stays empty and AppDir becomes "/".
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) {
        std::string exe(buf.data(), static_cast<size_t>(n));
        dir = GetPath(exe);
        // GetPath keeps the separator; the root stays "/".
        if (dir.size() > 1) dir.pop_back();
    }
    InitGlobals(dir);
}

std::string LowerCase(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = LowerChar(c);
    return out;
}

// Finds the extent of the number by hand and converts just that part. Exponents are not taken in,
// so "1e5" gives 1, while ".5" and "5." count as numbers. A value out of range for a double gives
// 0.
double ReadNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) return 0;
    std::string num = text.substr(start, i - start);
    // from_chars accepts a leading minus but not a plus.
    if (num[0] == '+') num.erase(0, 1);
    double v = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    return res.ec == std::errc() ? v : 0;
}

int16_t RoundHalfEven(double v) {
    double r = std::nearbyint(v);  // the default rounding mode takes halves to even
    // Written as a negated comparison so that NaN, which fails every ordered comparison, ends up
    // here too and does not reach the cast.
    if (!(r > -32768.0)) return -32768;
    if (r > 32767.0) return 32767;
    return static_cast<int16_t>(r);
}

}  // namespace quillet
