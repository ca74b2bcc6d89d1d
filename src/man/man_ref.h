// SPDX-License-Identifier: GPL-3.0-or-later
// Naming a man page: "ls(1)", "man:ls", "man:ls.1", "man:ls(1)", or a page file's path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

struct ManRef {
    std::string name;     // "ls"; empty when `path` names the page's file
    std::string section;  // "1", "3p", "n"; empty for the first section that has it
    std::string path;     // a page file given by its path
    bool operator==(const ManRef& o) const {
        return name == o.name && section == o.section && path == o.path;
    }
};

// Whether `section` reads as a man section: a digit 1-9 and letters ("1", "3p", "8bsd"),
// or "n" and "l".
bool IsManSection(std::string_view section);

// A page name as the man tools take it: no "/", no control characters, not ".." and not
// an option (a leading "-"), at most 255 bytes.
bool IsManName(std::string_view name);

// "NAME(SECTION)", as a reference in a page or on the command line writes it.
std::optional<ManRef> ParseManReference(std::string_view text);

// A man: address ("man:ls", "man:ls(1)", "man:ls.1", "man:/path/page.1.gz", percent-encoded
// or not); nothing when `address` is not one or names no page.
std::optional<ManRef> ParseManAddress(std::string_view address);

// A page file's name without its compression suffix (".gz", ".xz", ".bz2", ".zst", ".Z").
std::string_view WithoutCompression(std::string_view name);

// Whether a file name reads as a page file: "ls.1", "ls.1.gz", "printf.3p.xz" ...
bool LooksLikeManFile(std::string_view path);

// "ls(1)", or "ls" without a section, or the path: how a page is named to the reader.
std::string ManTitle(const ManRef& ref);
// The address that opens it again: "man:ls(1)".
std::string ManAddress(const ManRef& ref);

}  // namespace quillet
