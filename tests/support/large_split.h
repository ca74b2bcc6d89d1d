// SPDX-License-Identifier: GPL-3.0-or-later
// A split document the size of python3.11.info (5,306 nodes), written as makeinfo writes
// one: sub-files of 200 nodes, an indirect table with their offsets and a tag table. Top's
// menu leads to N1, and each node's Next to the one after it, so that N5305 comes last in
// reading order.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace quillet::testing {

inline std::string NodeName(int i) { return i == 0 ? std::string("Top") : "N" + std::to_string(i); }

// Writes "large.info" and its sub-files into dir; the main file's path.
inline std::string WriteLargeSplit(const TempDir& dir, int nodes = 5306, int perSubFile = 200) {
    std::string indirect = "\x1f\nIndirect:\n";
    std::string tags = "\x1f\nTag Table:\n(Indirect)\n";
    const std::string preamble = "This is large.info, produced by a test.\n\n";
    size_t whole = preamble.size();
    int sub = 0;
    for (int first = 0; first < nodes; first += perSubFile) {
        const std::string name = "large.info-" + std::to_string(++sub);
        indirect += name + ": " + std::to_string(whole) + "\n";
        std::string text = preamble;
        for (int i = first; i < nodes && i < first + perSubFile; ++i) {
            tags += "Node: " + NodeName(i) + "\x7f" +
                    std::to_string(whole + text.size() - preamble.size()) + "\n";
            text += "\x1f\nFile: large.info,  Node: " + NodeName(i);
            if (i + 1 < nodes) text += ",  Next: " + NodeName(i + 1);
            if (i > 0) text += ",  Prev: " + NodeName(i - 1);
            text += std::string(",  Up: ") + (i == 0 ? "(dir)" : "Top") + "\n\n";
            if (i == 0) text += "* Menu:\n\n* N1::\n";
            text += "The text of node " + std::to_string(i) + ", with some words in it.\n\n";
        }
        text += "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";
        dir.Write(name, text);
        whole += text.size() - preamble.size();
    }
    return dir.Write("large.info", preamble + indirect + tags + "\x1f\nEnd Tag Table\n");
}

}  // namespace quillet::testing
