// SPDX-License-Identifier: GPL-3.0-or-later
// The display step: what the view shows for a node's bytes. Every rule of how bytes
// appear on screen lives here, so that the window and the command line agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/display_options.h"
#include "platform/document_view.h"

namespace quillet {

// Lines longer than this are broken for display: a text view lays out a long line in
// time that grows much faster than its length, and a line of megabytes would never show.
constexpr int kLongestShownLine = 4096;

// What a node of an Info document shows: the characters of its bytes, one unit per byte
// (see DecodeCharacters), with overlong lines broken; its markup hidden and its images
// placed (an image file is looked for in `folder`, the manual's own, or below it); its
// links, the menu entries and cross-references given, with footnote references and
// addresses added. Without `characters` only the links, hidden ranges and images are
// made, for a view that draws no text. `options` say how paragraphs and references are
// drawn.
ShownText PresentNode(const std::string& bytes, const std::string& coding,
                      std::vector<LinkMark> links, const std::string& folder,
                      bool characters = true, const DisplayOptions& options = {});

// The coding the characters of a node's bytes are decoded with: the whole node decides.
std::string DecodingOf(const std::string& bytes, const std::string& coding);

// The characters PresentNode makes for the bytes [from, to) of a node, from what it made
// without characters (`shown`) and the node's DecodingOf: only that range is decoded,
// from the start of its first line. `from` is the first byte of a character.
std::u16string PresentCharacters(const std::string& bytes, const std::string& decoding,
                                 const ShownText& shown, int32_t from, int32_t to);

// A plain text file in the view: its characters with overlong lines broken, nothing else.
ShownText PresentPlainText(const std::string& bytes);

// Ends display lines that have grown too long, in place, at a character boundary: at the
// line's last blank when it has one near the end, else after a character of several
// bytes (in a filler's slot), else at any character but half of a surrogate pair. The
// character there becomes a paragraph separator (U+2029), which still takes one position.
void BreakLongLines(std::u16string& characters);

// The shown characters as a reader would write them down, as UTF-8: fillers left out,
// the breaks of overlong lines as line feeds. Given the node's bytes, the carriage
// returns among them are written where they stand, as GNU info prints them (the view
// shows none).
std::string ShownAsUtf8(const ShownText& shown, std::string_view bytes = {});

// The node as GNU info writes it to a file, as UTF-8: what ShownAsUtf8 writes with the
// node's bytes, but each image as its text picture, else its description without
// brackets, else nothing, whether or not the view can draw it; and overlong lines whole.
std::string PrintedAsUtf8(const ShownText& shown, std::string_view bytes);

}  // namespace quillet
