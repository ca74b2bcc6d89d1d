// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one of the reader's own small files (session, bookmarks) whole, but never more
// than a limit: a file larger than that gives limit + 1 bytes or more, which its parser
// refuses.
#pragma once

#include <fstream>
#include <string>

namespace quillet {

// False when the file does not open.
inline bool ReadCapped(const std::string& path, size_t limit, std::string& text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    text.clear();
    // In pieces, so that a small file costs what it holds, not the limit.
    char piece[1 << 16];
    while (text.size() <= limit) {
        f.read(piece, sizeof piece);
        std::streamsize n = f.gcount();
        if (n <= 0) break;
        text.append(piece, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace quillet
