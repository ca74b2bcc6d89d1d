// The engine's context: the document record and the pieces of the outside world it
// reaches. Every procedure of the engine takes it as its first argument.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/document_state.h"

namespace quillet {

class FileSystem;
class Dialogs;
class MainSurface;
class DocumentView;

// The views the loader refreshes (Find page, Contents, Index).
class ViewHooks {
public:
    virtual ~ViewHooks() = default;
    virtual void ClearFind() = 0;
    virtual void GenTree() = 0;
    virtual void GenIndex() = 0;
};

// The enabling operations of the navigation commands.
class CommandStates {
public:
    virtual ~CommandStates() = default;
    virtual void SetBack(int16_t stat) = 0;
    virtual void SetForward(int16_t stat) = 0;
    virtual void SetDir(int16_t stat) = 0;
    virtual void SetPrevious(int16_t stat) = 0;
    virtual void SetNext(int16_t stat) = 0;
    virtual void SetUp(int16_t stat) = 0;
};

// Hooks that do nothing, for front ends without the views or the command buttons.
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

// Messages of the engine's own, for the tables' fixed capacities.
extern const char* const kTooManyNodes;
extern const char* const kTooManySubFiles;
extern const char* const kErrorOpening;
extern const char* const kInvalidFormat;

struct Engine {
    Engine(FileSystem& fs, Dialogs& dlg, MainSurface& surf, DocumentView& v, ViewHooks& hooks,
           CommandStates& cmds)
        : doc(std::make_unique<DocumentState>()),
          files(fs),
          dialogs(dlg),
          surface(surf),
          view(v),
          views(hooks),
          commands(cmds) {}

    std::unique_ptr<DocumentState> doc;
    FileSystem& files;
    Dialogs& dialogs;
    MainSurface& surface;
    DocumentView& view;
    ViewHooks& views;
    CommandStates& commands;
};

}  // namespace quillet
