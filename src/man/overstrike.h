// SPDX-License-Identifier: GPL-3.0-or-later
// The formatter's typewriter emphasis read back: "X BS X" is a bold X, "_ BS X" an
// underlined one (shown in italics), and any other overstrike keeps its last character,
// as `col -b` does. SGR escapes, where the formatter writes those instead, mean the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum class TextStyle : uint8_t { Bold = 1, Italic = 2 };

// Bytes [offset, offset + length) of the decoded text drawn in `style`.
struct StyleRun {
    int32_t offset = 0;
    int32_t length = 0;
    TextStyle style = TextStyle::Bold;
    bool operator==(const StyleRun& o) const {
        return offset == o.offset && length == o.length && style == o.style;
    }
};

struct StyledText {
    std::string text;              // what is left when the overstrikes are resolved
    std::vector<StyleRun> styles;  // in text order, adjacent runs of a style merged
};

StyledText DecodeOverstrike(std::string_view formatted);

}  // namespace quillet
