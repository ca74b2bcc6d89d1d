// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers shared by every layer: paths, replacing, numbers as text.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// The program's own directory, ending with a separator; set once by InitGlobals.
extern std::string AppDir;

// The platform's directory separator ("/" here); on Windows "\" separates too.
constexpr char kPathSeparator = '/';
bool IsPathSeparator(char c);

std::string ReplaceStr(const std::string& text, const std::string& find, const std::string& with);

std::string NumStr(int16_t value);
std::string NumStr(int32_t value);
std::string NumStr(int64_t value);
std::string NumStr(float value);

std::string StripPath(const std::string& path);
std::string GetPath(const std::string& FilePath);
std::string GetExt(const std::string& path);

// Sets AppDir from the running executable's directory.
void InitGlobals();
// Same, with the program's directory given (for tests and other front ends).
void InitGlobals(const std::string& programDir);

// ASCII lower-casing, byte for byte: Info keywords and search texts compare this way.
std::string LowerCase(const std::string& text);
inline char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The decimal number at the start of a text, leading blanks skipped; 0 when there is none.
double ReadNumber(const std::string& text);
// A number rounded to the nearest 16-bit integer, halves to the even neighbour (9.75 gives
// 10, 10.5 gives 10); beyond the range, its nearest end.
int16_t RoundHalfEven(double v);

}  // namespace quillet
