// Generated documents for the benchmarks, and an engine on headless pieces.
#pragma once

#include <string>

#include "core/engine.h"
#include "platform/file_access.h"
#include "platform/headless.h"

namespace quillet::bench {

// Writes a document of about `bytes` bytes with `nodes` nodes into `dir`; split into
// sub-files of about `subFileBytes` each when that is not 0. Returns the main file.
std::string MakeDocument(const std::string& dir, const std::string& name, size_t bytes,
                         int nodes, size_t subFileBytes);
std::string TempDirectory();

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

struct BenchEngine {
    BenchEngine() : e(Disk(), dialogs, surface, view, views, commands) { e.doc->CacheCount = -1; }
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    NullViews views;
    NullCommands commands;
    Engine e;
};

}  // namespace quillet::bench
