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

namespace quillet::testing {

inline std::string DataDir() { return QUILLET_TEST_DATA "/"; }

// The disk, with every read counted by name.
class CountingFileSystem : public FileSystem {
public:
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override {
        ++reads[name];
        ++totalReads;
        return Disk().ReadWhole(name, out);
    }
    std::optional<std::string> ModifiedText(const std::string& path) override {
        return Disk().ModifiedText(path);
    }
    bool WriteReplacing(const std::string& path, const std::string& data) override {
        return Disk().WriteReplacing(path, data);
    }
    std::map<std::string, int> reads;
    int totalReads = 0;
};

class RecordingViews : public ViewHooks {
public:
    void ClearFind() override { calls.push_back("ClearFind"); }
    void GenTree() override { calls.push_back("GenTree"); }
    void GenIndex() override { calls.push_back("GenIndex"); }
    std::vector<std::string> calls;
};

class RecordingCommands : public CommandStates {
public:
    void SetBack(int16_t s) override { state["Back"] = s; }
    void SetForward(int16_t s) override { state["Forward"] = s; }
    void SetDir(int16_t s) override { state["Dir"] = s; }
    void SetPrevious(int16_t s) override { state["Previous"] = s; }
    void SetNext(int16_t s) override { state["Next"] = s; }
    void SetUp(int16_t s) override { state["Up"] = s; }
    std::map<std::string, int16_t> state;
};

// A temporary directory removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
        path_ += "/";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream f(path_ + name, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path_ + name;
    }

private:
    std::string path_;
};

struct TestEngine {
    TestEngine() : e(files, dialogs, surface, view, views, commands) { e.doc->CacheCount = -1; }
    DocumentState& doc() { return *e.doc; }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (int i = 0; i <= e.doc->LastNode; ++i) n.push_back(e.doc->NodeNames[static_cast<size_t>(i)]);
        return n;
    }
    CountingFileSystem files;
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    RecordingViews views;
    RecordingCommands commands;
    Engine e;
};

}  // namespace quillet::testing
