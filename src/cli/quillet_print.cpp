// quillet-print: the engine on the command line, without a window.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/info_loader.h"
#include "lib/string_helpers.h"
#include "platform/file_access.h"
#include "platform/headless.h"

namespace quillet {
namespace {

class NoViews : public ViewHooks {
public:
    void ClearFind() override {}
    void GenTree() override {}
    void GenIndex() override {}
};

class NoCommands : public CommandStates {
public:
    void SetBack(int16_t) override {}
    void SetForward(int16_t) override {}
    void SetDir(int16_t) override {}
    void SetPrevious(int16_t) override {}
    void SetNext(int16_t) override {}
    void SetUp(int16_t) override {}
};

const char* const kUsage =
    "usage: quillet-print --nodes FILE\n"
    "Prints the node table of an Info document: index, name, position, up and\n"
    "sub-file, separated by TABs.\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void Write(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

// Loads FILE as the Open command does: its directory becomes the current one, then the
// document is loaded by its name.
void Load(Engine& e, const std::string& file) {
    std::string path = file;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(file, ec);
    if (!ec) path = abs.string();
    e.doc->CurDir = GetPath(path);
    OpenFile(e, e.doc->CurDir + StripPath(path));
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RecordingDialogs dialogs;
    dialogs.sink = [](const std::string& m) {
        std::fwrite(m.data(), 1, m.size(), stderr);
        std::fputc('\n', stderr);
    };
    HeadlessSurface surface;
    MemoryDocumentView view;
    NoViews views;
    NoCommands commands;
    Engine e(Disk(), dialogs, surface, view, views, commands);
    e.doc->CacheCount = -1;
    InitGlobals();

    if (args.size() == 2 && args[0] == "--nodes") {
        Load(e, args[1]);
        const DocumentState& d = *e.doc;
        for (int i = 0; i <= d.LastNode; ++i) {
            size_t k = static_cast<size_t>(i);
            Write(NumStr(static_cast<int32_t>(i)) + "\t" + d.NodeNames[k] + "\t" +
                  NumStr(d.NodePos[k]) + "\t" + d.NodeUps[k] + "\t" + d.NodeFiles[k] + "\n");
        }
    } else {
        return Usage();
    }
    std::fflush(stdout);
    return dialogs.messages.empty() ? 0 : 1;
}

}  // namespace
}  // namespace quillet

int main(int argc, char** argv) { return quillet::Run(argc, argv); }
