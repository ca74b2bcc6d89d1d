// SPDX-License-Identifier: GPL-3.0-or-later
// Links the display step adds to a node's menu entries and cross-references: footnote
// references and their footnotes, and web and mail addresses in angle brackets.
#pragma once

#include <string_view>
#include <vector>

#include "platform/document_view.h"

namespace quillet {

// The line that opens a node's footnotes, as makeinfo writes it (after some blanks).
constexpr std::string_view kFootnotesLine = "---------- Footnotes ----------";

// Each "(N)" in the text before the footnotes line, for which a footnote "(N)" opens a
// line after it, leads to that footnote; the footnote's "(N)" leads back to the first
// such reference. In text order.
std::vector<LinkMark> FootnoteLinks(std::string_view text);

// "<https://...>", "<http://...>", "<ftp://...>" and "<mailto:...>": the address between
// the brackets, with itself as the target. In text order.
std::vector<LinkMark> AddressLinks(std::string_view text);

// Adds marks to the sorted marks of a node, leaving out each one that overlaps a mark
// already there or a hidden range; the result is sorted by offset.
void MergeLinks(std::vector<LinkMark>& marks, std::vector<LinkMark> more,
                const std::vector<ByteRange>& hidden);

}  // namespace quillet
