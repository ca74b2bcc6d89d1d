// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's session: the open documents, each with its node, its place in the node
// (byte offsets, so that a place survives another font or width) and its history, and
// which one is in front. Kept as a text file of "key value" lines:
//
//   Quillet session 1
//   front 0                      the tab in front, from 0
//   window 1200 900 14400 10800  the window's frame: left, top, width, height in twips
//   tab                          a document; its lines follow until "end"
//   dir /usr/share/info/         the folder its file is found from
//   file coreutils.info          the file as the node jump names it ("dir": the Directory)
//   stamp 12/26/26 15:00:00      the file's modification time when the session was kept
//   node du invocation
//   top 1234                     the first byte shown at the top of the view
//   caret 1300                   the caret, and the length of the selection from it
//   selection 0
//   history 2                    the history's current entry, from 1; then its entries
//   entry (coreutils.info)Top
//   end
//
// A value holds "\\" for a backslash and "\n" for a line feed; unknown keys are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

struct SessionTab {
    std::string dir, file, stamp, node;
    int32_t top = 0, caret = 0, selection = 0;
    int historyPos = 0;
    std::vector<std::string> history;  // "(file)node", oldest first
    bool operator==(const SessionTab& o) const {
        return dir == o.dir && file == o.file && stamp == o.stamp && node == o.node &&
               top == o.top && caret == o.caret && selection == o.selection &&
               historyPos == o.historyPos && history == o.history;
    }
};

// The window's frame, in twips as the settings' [position] keeps it.
struct SessionWindow {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const SessionWindow& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

struct Session {
    std::vector<SessionTab> tabs;
    int front = 0;
    std::optional<SessionWindow> window;  // none: the settings' place is used
};

// The most a session file may hold, and the most tabs and history entries read from it.
constexpr size_t kSessionFileLimit = 8u << 20;
constexpr size_t kSessionTabLimit = 1000;
constexpr size_t kSessionHistoryLimit = 1000;

std::string FormatSession(const Session& s);
// Nothing for a text that is no session (damaged, cut short, of another program).
std::optional<Session> ParseSession(const std::string& text);

}  // namespace quillet
