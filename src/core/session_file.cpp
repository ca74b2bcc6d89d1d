// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session_file.h"

#include "core/line_values.h"

namespace quillet {

namespace {

// Turns a session into lines of a key and a value and back again. FormatSession writes the header,
// the front tab's index, the window if there is one, then each tab as a block from "tab" to "end".
// ParseSession reads the same keys through ForEachKeyValue, gathering one open tab at a time, and
// gives back either a whole session or nothing. A key added to one of the two needs its
// counterpart in the other.
const char kHeader[] = "Quillet session 1";

std::string Escape(const std::string& v) { return EscapeValue(v); }

template <class T>
bool Number(const std::string& v, T& out) {
    return ParseNumber(v, out);
}

// "LEFT TOP WIDTH HEIGHT", the sizes above zero.
std::optional<SessionWindow> ParseWindow(const std::string& v) {
    SessionWindow w;
    int32_t* fields[] = {&w.left, &w.top, &w.width, &w.height};
    size_t at = 0;
    // The first three numbers end at the next blank and the fourth takes the rest of the value:
    // "10 20 800 600" gives left 10, top 20, width 800, height 600. With fewer than three blanks
    // the value is refused.
    for (size_t i = 0; i < 4; ++i) {
        size_t space = i < 3 ? v.find(' ', at) : v.size();
        if (space == std::string::npos || !Number(v.substr(at, space - at), *fields[i]))
            return std::nullopt;
        at = space + 1;
    }
    if (w.width <= 0 || w.height <= 0) return std::nullopt;
    return w;
}

}  // namespace

std::string FormatSession(const Session& s) {
    std::string out = std::string(kHeader) + "\nfront " + std::to_string(s.front) + "\n";
    if (s.window) {
        const SessionWindow& w = *s.window;
        out += "window " + std::to_string(w.left) + " " + std::to_string(w.top) + " " +
               std::to_string(w.width) + " " + std::to_string(w.height) + "\n";
    }
    for (const SessionTab& t : s.tabs) {
        out += "tab\n";
        out += "dir " + Escape(t.dir) + "\n";
        out += "file " + Escape(t.file) + "\n";
        out += "stamp " + Escape(t.stamp) + "\n";
        out += "node " + Escape(t.node) + "\n";
        out += "top " + std::to_string(t.top) + "\n";
        out += "caret " + std::to_string(t.caret) + "\n";
        out += "selection " + std::to_string(t.selection) + "\n";
        out += "history " + std::to_string(t.historyPos) + "\n";
        // Entries go out in order, as ParseSession appends them in the order read and `historyPos`
        // counts along them.
        for (const std::string& e : t.history) out += "entry " + Escape(e) + "\n";
        out += "end\n";
    }
    return out;
}

std::optional<Session> ParseSession(const std::string& text) {
    if (text.size() > kSessionFileLimit) return std::nullopt;
    Session s;
    // Holds the tab between its "tab" and "end" lines, and is empty outside a block.
    std::optional<SessionTab> tab;
    bool read =
        ForEachKeyValue(text, kHeader, [&](const std::string& key, const std::string& value) {
            if (key == "tab") {
                // Blocks don't nest, and the limit is checked before a further tab is begun.
                if (tab || s.tabs.size() >= kSessionTabLimit) return false;
                tab.emplace();
            } else if (key == "end") {
                if (!tab) return false;
                s.tabs.push_back(std::move(*tab));
                tab.reset();
            } else if (key == "front") {
                if (tab || !Number(value, s.front)) return false;
            } else if (key == "window" && !tab) {
                s.window = ParseWindow(value);
                if (!s.window) return false;
            } else if (tab) {
                SessionTab& t = *tab;
                if (key == "dir") {
                    t.dir = value;
                } else if (key == "file") {
                    t.file = value;
                } else if (key == "stamp") {
                    t.stamp = value;
                } else if (key == "node") {
                    t.node = value;
                } else if (key == "top") {
                    return Number(value, t.top);
                } else if (key == "caret") {
                    return Number(value, t.caret);
                } else if (key == "selection") {
                    return Number(value, t.selection);
                } else if (key == "history") {
                    return Number(value, t.historyPos);
                } else if (key == "entry") {
                    if (t.history.size() >= kSessionHistoryLimit) return false;
                    t.history.push_back(value);
                }
            }
            // An unknown key is skipped, as is a tab's key outside a block or "window" inside one.
            return true;
        });
    // A tab still open here means the text ended before its "end" line.
    if (!read || tab) return std::nullopt;
    for (const SessionTab& t : s.tabs) {
        if (t.file.empty() || t.top < 0 || t.caret < 0 || t.selection < 0) return std::nullopt;
        // The position may equal the number of entries: with three, 0 to 3 pass, and with none
        // only 0.
        if (t.historyPos < 0 || static_cast<size_t>(t.historyPos) > t.history.size())
            return std::nullopt;
    }
    // Checked last because "front" is written before the tabs it counts. Without tabs, any index
    // from zero up passes.
    if (s.front < 0 || (!s.tabs.empty() && static_cast<size_t>(s.front) >= s.tabs.size()))
        return std::nullopt;
    return s;
}

}  // namespace quillet
