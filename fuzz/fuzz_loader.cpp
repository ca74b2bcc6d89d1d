// SPDX-License-Identifier: GPL-3.0-or-later
// The loader on one file, and on a split document whose sub-files come from the input.
#include "core/info_loader.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    fuzz::FuzzEngine f;
    fuzz::AddPieces(f.files, data, size);
    OpenFile(f.e, "/f/doc");
    // Loading again reads the cache; a sub-file as a document of its own reloads it.
    OpenFile(f.e, "/f/doc");
    if (f.e.doc->Indirect) OpenFile(f.e, "/f/doc-1");
    const DocumentState& d = *f.e.doc;
    if (d.LastNode >= kNodeSlots || d.LastSubFile >= kSubFileSlots || d.CacheCount >= kCacheSlots) {
        __builtin_trap();
    }
    return 0;
}
