// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a text in a document without regard to ASCII letter case, the way the word
// search compares: a byte of the document matches a byte of the (lower-case) text when
// it lower-cases to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

class TextFinder {
  public:
    // s: the search text, lower-cased already (as LowerCase gives it).
    explicit TextFinder(std::string s);
    // The first start at or after `from` where the text occurs; npos when none (always
    // for an empty search text).
    size_t Next(std::string_view text, size_t from) const;
    size_t size() const { return s_.size(); }

  private:
    bool MatchesAt(const char* p) const;

    std::string s_;
    // Two bytes of the text, the rarest in ordinary prose, filter the candidates before a
    // full comparison: a byte c passes at position a_ when (c | foldA_) == wantA_ (the fold
    // adds both letter cases).
    size_t a_ = 0, b_ = 0;
    unsigned char foldA_ = 0, wantA_ = 0, foldB_ = 0, wantB_ = 0;
};

}  // namespace quillet
