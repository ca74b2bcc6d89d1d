// An engine on in-memory files for the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/engine.h"
#include "platform/headless.h"

namespace quillet::fuzz {

struct FuzzEngine {
    FuzzEngine() : e(files, dialogs, surface, view, views, commands) {
        e.doc->CacheCount = -1;
        e.doc->CurDir = "/f/";
    }
    MemoryFileSystem files;
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    NoViews views;
    NoCommands commands;
    Engine e;
};

// The input cut at every "\0\1": piece 0 is the file "doc", piece K is "doc-K".
void AddPieces(MemoryFileSystem& fs, const uint8_t* data, size_t size);

}  // namespace quillet::fuzz
