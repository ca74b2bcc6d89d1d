// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's bookmarks: a title and a place (a manual found along the Info path by its
// name, or a file by its path; a node; the node's line at the top). Kept as a text file
// of "key value" lines, the bookmarks in the order the reader gave them:
//
//   Quillet bookmarks 1
//   bookmark                     a bookmark; its lines follow until "end"
//   title du: disk usage         shown in the menu and the Bookmarks window
//   manual coreutils             or "file /path/to/x.info" for a file opened by its path
//   node du invocation           "" (or no line) for Top
//   line 12                      the node's line at the top of the view, from 1
//   end
//
// A value holds "\\" for a backslash and "\n" for a line feed; unknown keys are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet {

struct Bookmark {
    std::string title;
    bool isFile = false;  // `manual` is a file's path
    std::string manual, node;
    int line = 1;
    bool operator==(const Bookmark& o) const {
        return title == o.title && isFile == o.isFile && manual == o.manual && node == o.node &&
               line == o.line;
    }
};

// The most a bookmarks file may hold, and the most bookmarks kept: a longer file is not
// read as bookmarks (so that writing the list back never cuts it short).
constexpr size_t kBookmarkFileLimit = 1u << 20;
constexpr size_t kBookmarkLimit = 1000;

std::string FormatBookmarks(const std::vector<Bookmark>& marks);
// Nothing for a text that is no bookmarks file (damaged, cut short, over the limits).
std::optional<std::vector<Bookmark>> ParseBookmarks(const std::string& text);

}  // namespace quillet
