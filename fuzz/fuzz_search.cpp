// SPDX-License-Identifier: GPL-3.0-or-later
// The word search on the loaded input; the first bytes choose the search text.
#include "core/info_loader.h"
#include "fuzz_engine.h"
#include "views/word_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    if (size < 1) return 0;
    size_t len = 1 + data[0] % 4;
    if (size < 1 + len) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), len);
    fuzz::FuzzEngine f;
    fuzz::AddPieces(f.files, data + 1 + len, size - 1 - len);
    OpenFile(f.e, "/f/doc");
    WordIndex index;
    FindMatches(*f.e.doc, text, index);
    FoundNodeList(*f.e.doc, index, FoundWordList(index));
    return 0;
}
