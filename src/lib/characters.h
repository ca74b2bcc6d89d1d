// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of Info files as characters: decoded by the document's declared coding, else
// as UTF-8 when the bytes are valid UTF-8, else as ISO-8859-1.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// What fills the positions of a character's later bytes and of a carriage return, so
// that every byte keeps one position on screen; left out wherever characters are shown
// or copied. A noncharacter, so that no character of the text (a zero-width space
// included) is taken for one: a text's own U+FDD0 is decoded as U+FFFD.
constexpr char16_t kFiller = u'\uFDD0';

bool IsValidUtf8(std::string_view bytes);

// The characters of a text as UTF-16. With fillers, every byte takes exactly one unit:
// a character of several bytes sits in the slot of its first byte (a character beyond
// the basic plane in the slots of its first two) and the others hold kFiller; a carriage
// return is a filler. Without fillers the carriage returns are left out.
std::u16string DecodeCharacters(std::string_view bytes, const std::string& coding, bool fillers);

// The coding a text is decoded with: "utf-8", "iso-8859-1" or the declared single-byte one.
bool DecodesAsUtf8(std::string_view bytes, const std::string& coding);

// Typed characters (UTF-8) as the document's bytes: ISO-8859-1 documents get Latin-1.
std::string EncodeCharacters(const std::string& utf8, const std::string& coding);

// UTF-16 as UTF-8 (for printing what the view shows).
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace quillet
