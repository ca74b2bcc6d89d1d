// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a node header line into its fields. A line without a TAB follows the
// classic rule: fields end at ",  " and a field without ": " makes the line invalid.
// In a line with a TAB (the form install-info writes into dir files), a TAB, with or
// without a comma before it, also ends a field, and a field without ": " is skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillet {

enum class HeaderResult { Ok, Invalid, Stopped };

// Calls onField(key, value) for every field in order; onField returns false to stop.
// `line` has its carriage returns removed already.
HeaderResult ForEachHeaderField(
    std::string_view line, const std::function<bool(std::string_view, std::string_view)>& onField);

// Case-insensitive comparison with a lower-case keyword.
bool KeyIs(std::string_view key, std::string_view lowerKeyword);

// The text without its carriage returns.
std::string StripCr(std::string_view text);
// The same without a copy where none is needed: the text itself when it holds no CR but
// at its end (the CR of a CR LF line end), else its copy without CRs in `scratch`.
std::string_view WithoutCr(std::string_view text, std::string& scratch);

}  // namespace quillet
