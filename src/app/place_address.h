// SPDX-License-Identifier: GPL-3.0-or-later
// The address of a place in a manual: the manual (found along the Info path) or the file,
// the node and the line of the node at the top of the view. Copy Link to This Place
// copies it, a bookmark keeps it and the command line opens it:
//
//   info:MANUAL?line=N#NODE        a manual found along the Info path
//   file:///PATH?line=N#NODE       a file opened by its path
//
// Each part is percent-encoded; without "?line=N" the node opens at its top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillet {

struct PlaceAddress {
    bool isFile = false;  // a file by its path, else a manual by its name
    std::string manual;   // the manual's name ("coreutils"), or the file's absolute path
    std::string node;     // "" for Top
    int line = 0;         // 1 for the node's first line; 0 when not given
    bool operator==(const PlaceAddress& o) const {
        return isFile == o.isFile && manual == o.manual && node == o.node && line == o.line;
    }
};

std::string FormatPlaceAddress(const PlaceAddress& place);
// Nothing for an address of another scheme, or an info: or file: address without a
// manual or path.
std::optional<PlaceAddress> ParsePlaceAddress(const std::string& address);

// The manual's name a file is known by: "coreutils" for "coreutils.info.gz".
std::string ManualName(const std::string& fileName);

// The line (from 1) of `text` that holds byte `offset`, and the byte that starts line
// `line`: the last line's start for a line past the end.
int LineAt(const std::string& text, int32_t offset);
int32_t LineStart(const std::string& text, int line);

}  // namespace quillet
