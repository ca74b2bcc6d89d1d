// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine tells the window around the document view while it loads and shows
// documents; the window decides what each means on screen.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace quillet {

class MainSurface {
  public:
    virtual ~MainSurface() = default;
    // A node jump began / ended: the view is covered and the pointer busy in between.
    // An end may be told more than once.
    virtual void LoadingStarted() = 0;
    virtual void LoadingEnded() = 0;
    // Runs `work` (which touches neither the engine nor the window) to its end, while the
    // window stays drawn and tells that a document is being formatted. `work` gives up
    // soon once its flag turns true (the document's window or tab is closing). Here: at
    // once, never given up.
    virtual void RunFormatting(const std::function<void(const std::atomic<bool>&)>& work) {
        const std::atomic<bool> never{false};
        work(never);
    }
    // A new document replaces the old one: what was built for the old one is stale.
    virtual void DocumentCleared() = 0;
    // A file load ended (a new document or a sub-file reloaded as one).
    virtual void FileLoaded() = 0;
    // The node of that name is now shown.
    virtual void NodeShown(const std::string& name) = 0;
    // The file just made current: the path read and its last-modification time ("-"
    // when unknown); then its preamble, with CR LF line ends.
    virtual void ShowFileDetails(const std::string& path, const std::string& modified) = 0;
    virtual void ShowPreamble(const std::string& text) = 0;
    // A web or mail address followed: the desktop's browser or mail program opens it.
    virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace quillet
