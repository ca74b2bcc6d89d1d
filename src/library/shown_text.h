// SPDX-License-Identifier: GPL-3.0-or-later
// A node's bytes as the text a reader sees, in UTF-8, for the search index.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The node's text without makeinfo's markup cookies (an image cookie gives its alt
// text) and without carriage returns, decoded as the document view decodes it (by the
// declared coding, else as UTF-8 when the bytes are valid UTF-8, else as ISO-8859-1).
// Line feeds inside a removed cookie are kept, so that line numbers stay the node's.
std::string ShownUtf8(std::string_view nodeBytes, const std::string& coding);
// The same for bytes NodeCoding found to be valid UTF-8 (without a declared coding): they
// are not looked at again, as the text without its cookies is then valid too.
std::string ShownValidUtf8(std::string_view nodeBytes);

// The coding the view decodes a node's bytes with: the declared one, else "utf-8" or
// "iso-8859-1" as the bytes say. Parts of the node (its index entries) are decoded with
// it, so that they read as they do on screen.
std::string NodeCoding(std::string_view nodeBytes, const std::string& coding);

}  // namespace quillet
