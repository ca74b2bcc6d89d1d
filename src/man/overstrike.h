// SPDX-License-Identifier: GPL-3.0-or-later
// The formatter's typewriter emphasis read back: "X BS X" is a bold X, "_ BS X" an
// underlined one (shown in italics), and any other overstrike keeps its last character,
// as `col -b` does. SGR escapes, where the formatter writes those instead, mean the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document_view.h"

namespace quillet {

struct StyledText {
    std::string text;              // what is left when the overstrikes are resolved
    std::vector<StyleRun> styles;  // in text order, adjacent runs of a style merged
};

StyledText DecodeOverstrike(std::string_view formatted);

}  // namespace quillet
