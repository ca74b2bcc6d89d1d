// SPDX-License-Identifier: GPL-3.0-or-later
// A document made ready for the index before anything is written: its nodes (for a man
// page, its sections) with the indexed columns, and the index entries it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

struct BuiltNode {
    std::string name, fold, title, entries, lines, body, headings;
    // The body compressed as the index keeps it, and its length: once compressed, the
    // body itself is let go.
    std::string stored;
    size_t size = 0;
};
struct BuiltEntry {
    std::string fold, text, target, node;
    int32_t line = 0;
};
struct BuiltManual {
    bool readable = false;
    std::vector<BuiltNode> nodes;
    std::vector<BuiltEntry> entries;
    std::vector<std::string> unread;  // nodes not read; "" for the manual's nodes past a full table
    std::string digest;  // of the manual's files as read (FilesDigest), "" for a man page
};

}  // namespace quillet
