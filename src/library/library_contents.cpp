// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_contents.h"

#include <set>

#include "library/sqlite_db.h"

namespace quillet {

LibraryContents ReadContents(Database& db) {
    LibraryContents c;
    Statement manuals =
        db.Prepare("SELECT name FROM manuals WHERE readable = 1 AND kind = 0 ORDER BY position");
    while (manuals.Step()) c.manuals.emplace_back(manuals.Text(0));
    // A section is the first character of what the page's name holds in parentheses
    // ("3" of "File::Temp(3pm)"): thousands of pages, a handful of sections.
    std::set<std::string> sections;
    Statement pages = db.Prepare(
        "SELECT DISTINCT lower(substr(name, instr(name, '(') + 1, 1)) FROM manuals WHERE "
        "readable = 1 AND kind = 1 AND name LIKE '_%(_%)'");
    while (pages.Step()) {
        const std::string_view section = pages.Text(0);
        if (!section.empty() && section != ")") sections.emplace(section);
    }
    c.sections.assign(sections.begin(), sections.end());
    return c;
}

}  // namespace quillet
