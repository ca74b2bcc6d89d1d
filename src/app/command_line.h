// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line asks for: a file, a manual found along the Info path (with a
// node, as "(manual)node" or an info: address), --help or --version; then any items to
// follow from there, each in the node the one before reached.
#pragma once

#include <string>
#include <vector>

namespace quillet {

struct StartRequest {
    enum class Kind { Nothing, Help, Version, File, Manual, Page, Bad };
    Kind kind = Kind::Nothing;
    std::string path;    // File: the path as given; Page: the man page's reference
    std::string manual;  // Manual: the manual's name
    std::string node;    // File and Manual: the node ("" for Top)
    std::string bad;     // Bad: the argument not understood
    int line = 0;        // File and Manual: the node's line for the top (from 1), 0: its top
    // Manual: named bare ("ls", "info:ls"), so the name is looked up as a manual, then in
    // the Directory, then among the index entries already indexed.
    bool bare = false;
    std::vector<std::string> items;  // the arguments after the first
};

// Reads the arguments after the program's name. `isFile` tells a path that exists from
// a manual's name.
StartRequest ParseArguments(const std::vector<std::string>& args,
                            bool (*isFile)(const std::string&));

extern const char* const kUsage;
// "Quillet VERSION" and the licence, as --version prints them.
std::string VersionText();

}  // namespace quillet
