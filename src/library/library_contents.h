// SPDX-License-Identifier: GPL-3.0-or-later
// What the index holds by name, for a list to choose a filter from: the Info manuals and
// the sections of the man pages.
#pragma once

#include <string>
#include <vector>

namespace quillet {

class Database;

struct LibraryContents {
    std::vector<std::string> manuals;   // the Info manuals indexed, in Info path order
    std::vector<std::string> sections;  // the man pages' sections ("1", "3", "8", "n"), sorted
};

// Read from the index; a man page's subsection ("3pm", "1ssl") counts as its section.
LibraryContents ReadContents(Database& db);

}  // namespace quillet
