// SPDX-License-Identifier: GPL-3.0-or-later
// An engine on in-memory files for the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/headless_engine.h"

namespace quillet::fuzz {

struct InMemoryFiles {
    // An input is at most 64 KB; a low limit on what one file inflates to reaches the
    // refusal of a bomb at once instead of a gigabyte later, and keeps inputs cheap.
    InMemoryFiles() { files.inflateLimit = size_t{256} << 10; }
    MemoryFileSystem files;
};

// The files come first, so that they exist before the engine that reads them.
struct FuzzEngine : InMemoryFiles, HeadlessEngine {
    FuzzEngine() : HeadlessEngine(files) { e.doc->CurDir = "/f/"; }
};

// The input cut at every "\0\1": piece 0 is the file "doc", piece K is "doc-K".
void AddPieces(MemoryFileSystem& fs, const uint8_t* data, size_t size);

}  // namespace quillet::fuzz
