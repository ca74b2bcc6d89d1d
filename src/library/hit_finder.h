// SPDX-License-Identifier: GPL-3.0-or-later
// Where a query's forms stand in a text: found by reading the text once, word by word,
// as the index reads it (ASCII case folded), rather than by asking the index again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// One form to look for: its words in order (a phrase has several), the last one a
// prefix when `prefix`; or an option or symbol (-e, $@) matched whole.
struct FormPattern {
    std::vector<std::string> words;  // ASCII lower case
    bool prefix = false;
    std::string symbol;  // when not empty, the symbol's token; `words` is unused
};

// The form written as in a query ("-e", "back-references", "regular expression").
FormPattern PatternOf(std::string_view typed, bool prefix);

struct FoundForm {
    int form;             // index into the patterns
    uint32_t start, end;  // bytes of the text
};

// Every place of `text` holding one of the forms, in text order.
std::vector<FoundForm> FindForms(std::string_view text, const std::vector<FormPattern>& forms);

}  // namespace quillet
