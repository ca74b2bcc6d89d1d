// SPDX-License-Identifier: GPL-3.0-or-later
// Line scanning shared by the loader and the sub-file loaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillet {

enum class ScanStep { Continue, Stop };

// A separator line is the character 0x1F alone, or followed by a form feed, a CR, or a
// form feed and a CR. Separator lines in a row open empty sections, which are passed over. Calls
// onMarker for every complete line that follows a separator line, from `from` on, with the 0-based
// start of that line and the line without its carriage returns. The text after the last LF is never
// examined. Returns the offset just past the last line examined. The line passed views the text
// itself where it can (see WithoutCr), valid for the call.
size_t ScanMarkerLines(std::string_view text, size_t from,
                       const std::function<ScanStep(size_t, std::string_view)>& onMarker);

// True when a separator line starts at offset k; sets `next` to the following line.
bool SeparatorLineAt(std::string_view text, size_t k, size_t& next);
// A node's position in the node table for its header line starting at 0-based
// `markerLine`: that 1-based position minus 3, which lies on the separator or on the line
// end before it; for the longest separator line (0x1F, form feed, CR) one less.
int32_t NodePosition(std::string_view text, size_t markerLine);
// The same for a line without its line end and CRs.
bool IsSeparatorLine(std::string_view strippedLine);
// The start of the line after the next separator line at or after pos (and after any
// separator lines that follow it at once); npos when none.
size_t NextSeparatorLine(std::string_view text, size_t pos);

// The bytes of a node as the reader shows them: from after the first separator at or
// after `from` (and the form feed some tools put after it) up to, not including, the byte
// before the next separator or the text's end. False when no separator follows `from`.
bool NodeBytesAt(std::string_view text, size_t from, size_t& begin, size_t& length);

// A trailer ("Local Variables:") marker line, compared without regard to case.
bool IsTrailerMarker(std::string_view strippedLine);

// Reads the "coding: NAME" line of a trailer starting at `from`; "" when none.
std::string TrailerCoding(std::string_view text, size_t from);

}  // namespace quillet
