// The display step: what the view shows for a node's bytes. Every rule of how bytes
// appear on screen lives here, so that the window and the command line agree.
#pragma once

#include <string>
#include <vector>

#include "platform/document_view.h"

namespace quillet {

// Lines longer than this are broken for display: a text view lays out a long line in
// time that grows much faster than its length, and a line of megabytes would never show.
constexpr int kLongestShownLine = 4096;

// The characters of a node's bytes, one unit per byte (see DecodeCharacters), with
// overlong lines broken, and its links.
ShownText PresentNode(const std::string& bytes, const std::string& coding, std::vector<LinkMark> links);

// Ends display lines that have grown too long, in place: at the line's last blank when
// it has one near the end, else at a plain character. The character becomes a paragraph
// separator (U+2029), which still takes exactly one position.
void BreakLongLines(std::u16string& characters);

}  // namespace quillet
