// SPDX-License-Identifier: GPL-3.0-or-later
// Line scanning shared by the loader and the sub-file loaders.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillet {

enum class ScanStep { Continue, Stop };

// A separator line is the character 0x1F alone, or followed by one CR. Calls onMarker
// for every complete line that follows a separator line, from `from` on, with the
// 0-based start of that line and the line without its carriage returns. The text after
// the last LF is never examined. Returns the offset just past the last line examined.
// The line passed views the text itself where it can (see WithoutCr), valid for the call.
size_t ScanMarkerLines(std::string_view text, size_t from,
                       const std::function<ScanStep(size_t, std::string_view)>& onMarker);

// True when a separator line starts at offset k; sets `next` to the following line.
bool SeparatorLineAt(std::string_view text, size_t k, size_t& next);
// The start of the line after the next separator line at or after pos; npos when none.
size_t NextSeparatorLine(std::string_view text, size_t pos);

// A trailer ("Local Variables:") marker line, compared without regard to case.
bool IsTrailerMarker(std::string_view strippedLine);

// Reads the "coding: NAME" line of a trailer starting at `from`; "" when none.
std::string TrailerCoding(std::string_view text, size_t from);

}  // namespace quillet
