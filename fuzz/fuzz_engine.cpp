// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_engine.h"

namespace quillet::fuzz {

// Turns one fuzz input into a set of in-memory files; empty pieces are stored too.
void AddPieces(MemoryFileSystem& fs, const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    int k = 0;
    for (;;) {
        // The length 2 is needed: without it the string would end at its leading NUL.
        size_t cut = in.find(std::string("\0\1", 2), start);
        std::string piece =
            in.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        fs.files[k == 0 ? "/f/doc" : "/f/doc-" + std::to_string(k)] = piece;
        // At most 201 files; input after the last one's cut is dropped.
        if (cut == std::string::npos || k >= 200) break;
        start = cut + 2;
        ++k;
    }
}

}  // namespace quillet::fuzz
