// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's context: the document record and the pieces of the outside world it
// reaches. Every procedure of the engine takes it as its first argument.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/display_options.h"
#include "core/document_state.h"

namespace quillet {

class FileSystem;
class Dialogs;
class MainSurface;
class DocumentView;
class DocumentSource;

// The enabling operations of the navigation commands (true: enabled).
class CommandStates {
  public:
    virtual ~CommandStates() = default;
    virtual void SetBack(bool enabled) = 0;
    virtual void SetForward(bool enabled) = 0;
    virtual void SetDir(bool enabled) = 0;
    virtual void SetPrevious(bool enabled) = 0;
    virtual void SetNext(bool enabled) = 0;
    virtual void SetUp(bool enabled) = 0;
};

// For front ends that show no commands.
class NoCommands : public CommandStates {
  public:
    void SetBack(bool) override {}
    void SetForward(bool) override {}
    void SetDir(bool) override {}
    void SetPrevious(bool) override {}
    void SetNext(bool) override {}
    void SetUp(bool) override {}
};

// The engine's messages.
extern const char* const kTooManyNodes;
extern const char* const kTooManySubFiles;
extern const char* const kErrorOpening;
extern const char* const kInvalidFormat;

struct Engine {
    Engine(FileSystem& fs, Dialogs& dlg, MainSurface& surf, DocumentView& v, CommandStates& cmds)
        : doc(std::make_unique<DocumentState>()),
          files(fs),
          dialogs(dlg),
          surface(surf),
          view(v),
          commands(cmds) {}

    std::unique_ptr<DocumentState> doc;
    FileSystem& files;
    Dialogs& dialogs;
    MainSurface& surface;
    DocumentView& view;
    CommandStates& commands;
    // The folders where "(manual)" references that the current directory cannot serve are
    // looked for, and whose dir files make the Directory; none for a front end that reads
    // only the files it is given.
    std::vector<std::string> infoPath;
    // The other kinds of document the node jump can show (man pages), asked in turn.
    std::vector<DocumentSource*> sources;
    // How nodes are drawn; a change shows the node again (ShowNodeAgain).
    DisplayOptions display;
    // A split document is read as its nodes are asked for: a node's own sub-file first,
    // the rest when something needs the whole node table (FinishLoad). Off, every
    // sub-file is read when the document loads.
    bool subFilesOnDemand = false;
    // With sub-files on demand, the rest is read in the background after the first node
    // and this is called, on another thread, once it is; then FinishLoadWhenRead completes
    // the node table quickly. Unset, the rest is read only when needed.
    std::function<void()> restReadInBackground;
    // Set, a whole load reads each sub-file not yet in memory into one buffer used again
    // for the next, hands its text here once its nodes are in the table (every sub-file,
    // in the indirect table's order), and keeps none of them: for a front end that reads
    // every text once and shows no node afterwards (quillet-print's word search).
    std::function<void(int32_t sub, std::string_view text)> subFileStream;
};

}  // namespace quillet
