// SPDX-License-Identifier: GPL-3.0-or-later
// Paragraphs that flow: makeinfo fills a paragraph's lines to its fill column, breaking
// a line only where the next word would not fit. Runs of lines broken that way are the
// paragraphs; examples, tables, menus, headings and the header keep their lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document_view.h"

namespace quillet {

// The paragraphs of a node's text, in text order: every run of filled lines, and every
// single line of prose at a paragraph's indentation (three blanks or less) that is no
// heading, menu entry or table row. Widths count characters: UTF-8 characters when
// `utf8`, else bytes. Linear in the text's length.
std::vector<FlowedParagraph> FindParagraphs(std::string_view bytes, bool utf8);

// Draws the paragraphs flowing in `characters`, the shown characters of the bytes from
// `origin` on: each line break inside a paragraph becomes a blank and the indentation of
// the line after it fillers, so every byte keeps its one position.
void FlowParagraphs(std::u16string& characters, int32_t origin,
                    const std::vector<FlowedParagraph>& paragraphs);

// The shown characters as UTF-8 (as ShownAsUtf8 writes them) with every paragraph
// filled again to `width` columns, its later lines at its indentation. A word longer
// than the room it has stays whole on a line of its own.
std::string ShownFilledAsUtf8(const ShownText& shown, int width);

}  // namespace quillet
