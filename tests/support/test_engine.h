// SPDX-License-Identifier: GPL-3.0-or-later
// An engine on headless platform pieces, with everything it does recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/file_access.h"
#include "platform/headless.h"
#include "support/temp_dir.h"

namespace quillet::testing {

// Puts an Engine together with a counting file system, recording dialogs and commands, and a
// headless surface and view, so a test can drive it and then look at what each piece holds. File
// calls pass through to Disk(), and whole-file reads are tallied on the way. The helpers read node
// names, caption and history back from the engine's document and the surface.
inline std::string DataDir() { return QUILLET_TEST_DATA "/"; }

// The disk, with every read counted by name.
class CountingFileSystem : public FileSystem {
  public:
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override {
        // Counted before the read, so a failed one counts too; keys are names exactly as passed.
        ++reads[name];
        ++totalReads;
        return Disk().ReadWhole(name, out);
    }
    std::optional<std::string> ModifiedText(const std::string& path) override {
        return Disk().ModifiedText(path);
    }
    std::optional<FileIdentity> Identity(const std::string& path) override {
        return Disk().Identity(path);
    }
    WriteOutcome WriteReplacing(const std::string& path, const std::string& data) override {
        return Disk().WriteReplacing(path, data);
    }
    std::map<std::string, int> reads;
    int totalReads = 0;
};

class RecordingCommands : public CommandStates {
  public:
    void SetBack(bool on) override { state["Back"] = on; }
    void SetForward(bool on) override { state["Forward"] = on; }
    void SetDir(bool on) override { state["Dir"] = on; }
    void SetPrevious(bool on) override { state["Previous"] = on; }
    void SetNext(bool on) override { state["Next"] = on; }
    void SetUp(bool on) override { state["Up"] = on; }
    // Holds the last value set per command; a command never set has no entry.
    std::map<std::string, bool> state;
};

struct TestEngine {
    TestEngine() : e(files, dialogs, surface, view, commands) { e.doc->CacheCount = -1; }
    DocumentState& doc() { return *e.doc; }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        // LastNode is an index, not a count: 2 gives three names, -1 none.
        for (int i = 0; i <= e.doc->LastNode; ++i) n.push_back(e.doc->NodeNames(i));
        return n;
    }
    // The window's caption as the node jump leaves it.
    std::string Caption() const {
        return surface.shownNode.empty() ? "Quillet" : "Quillet - " + surface.shownNode;
    }
    std::string History(int slot) const {
        // A negative slot would become a huge index in the cast.
        return FormatNodeRef(e.doc->History[static_cast<size_t>(slot)]);
    }
    CountingFileSystem files;
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    RecordingCommands commands;
    // Declared last, so it is built after the pieces its constructor takes and destroyed before
    // them.
    Engine e;
};

}  // namespace quillet::testing
