// SPDX-License-Identifier: GPL-3.0-or-later
// gzip data, decompressed whole into a buffer of the text's own size.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_buffer.h"

namespace quillet {

// The most one file may inflate to: more is taken for a decompression bomb, and the
// decoder stops as soon as it is passed.
constexpr size_t kMaxInflatedSize = size_t(1) << 30;

// gzip data is recognised by its first two bytes, 1F 8B.
bool IsGzip(std::string_view data);

// Decompresses every member. Bytes after a member that do not begin another (1F 8B)
// end the text. The trailer's size is only a hint, and only when the data could give
// that much; the buffer grows as output arrives. False, with a reason, for damaged or
// truncated data, for output beyond `limit` bytes and when memory runs out. With an
// arena, a text whose size the trailer tells is inflated into a piece of it.
bool Gunzip(std::string_view in, std::unique_ptr<TextBuffer>& out, std::string& reason,
            size_t limit = kMaxInflatedSize, TextArena* arena = nullptr);

}  // namespace quillet
