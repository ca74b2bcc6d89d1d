// SPDX-License-Identifier: GPL-3.0-or-later
// makeinfo's machine markup in node text: "cookies" that open with the bytes 0x00 0x08 "["
// and a name, carry attributes, and close with 0x00 0x08 "]" (the index marker at the
// top of index nodes, images). They are not text: the display step hides them and the
// word search does not take words from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/document_view.h"

namespace quillet {

struct MarkupCookie {
    int32_t offset = 0;  // of the opening 0x00
    int32_t length = 0;  // through the closing "]"
    std::string name;    // "index", "image", ...
    // Attributes in the order written, values with their backslash escapes undone.
    std::vector<std::pair<std::string, std::string>> attributes;
    // The value of an attribute, nullptr when the cookie has none of that name.
    const std::string* Attribute(std::string_view key) const;
    ByteRange range() const { return ByteRange{offset, length}; }
};

// Every complete cookie of a text, in text order. An opening without a closing after it
// is no cookie (its bytes stay text). Linear in the text's length.
std::vector<MarkupCookie> FindCookies(std::string_view text);

// Only the byte ranges of the cookies: what a reader of the text must skip.
std::vector<ByteRange> CookieRanges(std::string_view text);

}  // namespace quillet
