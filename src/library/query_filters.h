// SPDX-License-Identifier: GPL-3.0-or-later
// A query's filter words rewritten in its text: a filter chosen from a list replaces the
// words of its kind that were typed, and the rest of the query stays as typed.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The filter words a list can set: `manual:`, `section:` and `kind:`.
enum FilterWords : unsigned {
    kManualWords = 1,
    kSectionWords = 2,
    kKindWords = 4,
};

// `query` less every filter word of the kinds in `drop` (outside quotes, as ParseQuery
// takes them), with `word` added at the end when it is not empty. A quote left open is
// closed first, so that the word added stays a filter.
std::string WithFilterWords(std::string_view query, unsigned drop, std::string_view word);

}  // namespace quillet
