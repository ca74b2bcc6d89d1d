// SPDX-License-Identifier: GPL-3.0-or-later
// Implementations of the platform pieces without a display: the command-line front
// end runs the engine on them, and the engine's tests watch them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/document_view.h"
#include "platform/file_access.h"
#include "platform/main_surface.h"

namespace quillet {

// A document view that keeps the bytes and the links it was given.
class MemoryDocumentView : public DocumentView {
  public:
    MemoryDocumentView() = default;
    MemoryDocumentView(const MemoryDocumentView&) = delete;  // text_ may point into itself
    MemoryDocumentView& operator=(const MemoryDocumentView&) = delete;
    void Show(const std::string& bytes, ShownText shown) override;
    const std::string& Text() const override { return *text_; }
    int32_t SelStart() const override { return selStart_; }
    void SetSelStart(int32_t offset) override;
    int32_t SelLength() const override { return selLength_; }
    void SetSelLength(int32_t length) override;
    std::string SelText() const override;
    int32_t Find(const std::string& text, int32_t start, bool matchCase) override;
    void SetFocus() override { ++focusCount_; }
    void ScrollToCaret() override { scrolledTo_ = selStart_; }
    void ShowLine(int32_t start, int32_t end) override;

    // What the tests look at.
    const ShownText& Shown() const { return shown_; }
    // Off for a front end that prints only bytes and links: the characters of a large
    // node would take twice its size again, and a copy of its bytes once more. The view
    // then refers to the bytes it was given, the engine's text of the node shown, which
    // lives as long as they are shown.
    bool keepCharacters = true;
    bool ShowsCharacters() const override { return keepCharacters; }
    int focusCount_ = 0;
    int32_t scrolledTo_ = -1;
    ByteRange highlighted_;  // the line ShowLine was last given

  private:
    std::string own_;
    const std::string* text_ = &own_;
    ShownText shown_;
    int32_t selStart_ = 0;
    int32_t selLength_ = 0;
};

// Files held in memory, by full name (gzip data is decompressed as on disk).
class MemoryFileSystem : public FileSystem {
  public:
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override;
    ReadOutcome ReadBuffer(const std::string& name,
                           std::shared_ptr<const TextBuffer>& out) override;
    std::optional<std::string> ModifiedText(const std::string& path) override;
    WriteOutcome WriteReplacing(const std::string& path, const std::string& data) override;
    std::map<std::string, std::string> files;
    size_t inflateLimit = kMaxInflatedSize;
};

// Message boxes collected in order; an optional sink sees each one as it is shown.
class RecordingDialogs : public Dialogs {
  public:
    void MessageBox(const std::string& text) override;
    // Recorded in `told`, and its English text as a message.
    void Tell(const Message& m) override;
    std::string InputBox(const std::string& prompt, const std::string& defaultText) override;
    // Recorded as a message; the button is pressed when `pressButton` says so.
    bool MessageWithButton(const std::string& text, const std::string& button) override;

    std::vector<std::string> messages;
    std::vector<Message> told;         // the engine's messages among them, as ids and arguments
    std::vector<std::string> buttons;  // the extra buttons offered, first to last
    bool pressButton = false;
    std::vector<std::string> prompts;
    std::vector<std::string> answers;  // answers given to InputBox, first to last
    std::function<void(const std::string&)> sink;
};

// A main window without a window: records what the engine tells it.
class HeadlessSurface : public MainSurface {
  public:
    void LoadingStarted() override {
        loading = true;
        ++loadingCount;
    }
    void LoadingEnded() override { loading = false; }
    void DocumentCleared() override { events.push_back("DocumentCleared"); }
    void FileLoaded() override { events.push_back("FileLoaded"); }
    void NodeShown(const std::string& name) override { shownNode = name; }
    void ShowFileDetails(const std::string& path, const std::string& modified) override {
        fileName = path;
        lastModified = modified;
    }
    void ShowPreamble(const std::string& text) override { preamble = text; }
    void OpenAddress(const std::string& address) override { addresses.push_back(address); }

    bool loading = false;
    int loadingCount = 0;
    std::vector<std::string> events;
    std::string shownNode;  // empty until a node was shown
    std::string fileName;
    std::string lastModified;
    std::string preamble;
    std::vector<std::string> addresses;  // opened, in order
};

}  // namespace quillet
