// SPDX-License-Identifier: GPL-3.0-or-later
// What a page of the main window needs of the window around it.
#pragma once

#include <QString>
#include <new>
#include <string>

#include "core/engine.h"

namespace quillet {

class PageHost {
  public:
    virtual ~PageHost() = default;
    virtual Engine& engine() = 0;
    // Brings the Document page to the front (ShowDoc).
    virtual void ShowDoc() = 0;
    // The hourglass pointer on or off.
    virtual void SetBusy(bool busy) = 0;
    // A text of the document as the reader sees it (names, words, entries).
    QString Shown(const std::string& bytes);

    // Runs one command of the reader. Memory running out inside it (a document that can
    // be read but not held once scanned and shown) ends it as an unreadable file does:
    // the window lets the document go and says "Error opening file.". A command run from
    // inside another is part of it, and the outer one answers.
    template <class F>
    void RunCommand(F&& command) {
        if (commandDepth_ > 0) {
            command();
            return;
        }
        struct Depth {
            explicit Depth(int& d) : d_(d) { ++d_; }
            ~Depth() { --d_; }
            int& d_;
        };
        bool outOfMemory = false;
        try {
            Depth depth(commandDepth_);
            command();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        if (outOfMemory) OutOfMemory();
        CommandEnded();
    }
    // True while a command runs (a timer that fires under its message box waits).
    bool InCommand() const { return commandDepth_ > 0; }

  protected:
    // What the window does when a command ran out of memory.
    virtual void OutOfMemory() = 0;
    // A command of the reader has ended (the documents' texts may have changed).
    virtual void CommandEnded() {}

  private:
    int commandDepth_ = 0;
};

}  // namespace quillet
