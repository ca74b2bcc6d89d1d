// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/bookmark_file.h"

#include "core/line_values.h"

namespace quillet {

namespace {
// FormatBookmarks writes this line first and ParseBookmarks hands the same text to
// ForEachKeyValue, so writer and reader change together.
const char kHeader[] = "Quillet bookmarks 1";
}  // namespace

// Checks neither limit nor an empty `manual`: a list of 1001 bookmarks is written in full, yet
// ParseBookmarks refuses that text whole.
std::string FormatBookmarks(const std::vector<Bookmark>& marks) {
    std::string out = std::string(kHeader) + "\n";
    for (const Bookmark& b : marks) {
        out += "bookmark\n";
        out += "title " + EscapeValue(b.title) + "\n";
        out += (b.isFile ? "file " : "manual ") + EscapeValue(b.manual) + "\n";
        out += "node " + EscapeValue(b.node) + "\n";
        out += "line " + std::to_string(b.line) + "\n";
        out += "end\n";
    }
    return out;
}

std::optional<std::vector<Bookmark>> ParseBookmarks(const std::string& text) {
    if (text.size() > kBookmarkFileLimit) return std::nullopt;
    std::vector<Bookmark> marks;
    // Holds a value only between "bookmark" and "end"; outside that span other keys are passed
    // over.
    std::optional<Bookmark> mark;
    bool read =
        ForEachKeyValue(text, kHeader, [&](const std::string& key, const std::string& value) {
            if (key == "bookmark") {
                // Refuses a "bookmark" inside an open one, and the 1001st once 1000 are held.
                if (mark || marks.size() >= kBookmarkLimit) return false;
                mark.emplace();
            } else if (key == "end") {
                if (!mark || mark->manual.empty()) return false;
                marks.push_back(std::move(*mark));
                mark.reset();
            } else if (mark) {
                if (key == "title") {
                    mark->title = value;
                } else if (key == "manual" || key == "file") {
                    // Both keys fill the same two fields, so the later line wins.
                    mark->isFile = key == "file";
                    mark->manual = value;
                } else if (key == "node") {
                    mark->node = value;
                } else if (key == "line") {
                    return ParseNumber(value, mark->line) && mark->line >= 1;
                }
            }
            return true;
        });
    // A mark still open means the text ended before its "end".
    if (!read || mark) return std::nullopt;
    return marks;
}

}  // namespace quillet
