// An engine on in-memory files for the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/engine.h"
#include "platform/headless.h"

namespace quillet::fuzz {

class NullViews : public ViewHooks {
public:
    void ClearFind() override {}
    void GenTree() override {}
    void GenIndex() override {}
};

class NullCommands : public CommandStates {
public:
    void SetBack(int16_t) override {}
    void SetForward(int16_t) override {}
    void SetDir(int16_t) override {}
    void SetPrevious(int16_t) override {}
    void SetNext(int16_t) override {}
    void SetUp(int16_t) override {}
};

struct FuzzEngine {
    FuzzEngine() : e(files, dialogs, surface, view, views, commands) {
        e.doc->CacheCount = -1;
        e.doc->CurDir = "/f/";
    }
    MemoryFileSystem files;
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    NullViews views;
    NullCommands commands;
    Engine e;
};

// The input cut at every "\0\1": piece 0 is the file "doc", piece K is "doc-K".
void AddPieces(MemoryFileSystem& fs, const uint8_t* data, size_t size);

}  // namespace quillet::fuzz
