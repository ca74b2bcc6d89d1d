// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/merged_dir.h"

#include <cctype>
#include <set>

#include "core/file_cache.h"
#include "core/info_path.h"
#include "platform/file_access.h"

namespace quillet {

namespace {

// Builds one Directory text out of several dir files and picks the folder that manuals are loaded
// from. PrepareDirectory lists the dir files, reads them and passes the texts to MergeDirTexts,
// which parses each Top node with ReadMenu and appends what the first one lacks. The result goes
// into the file cache under the leading file's name, so it must be there before the caller loads
// "dir" from the returned folder. MergedDir in the document state remembers which leading file was
// merged.
struct DirEntry {
    std::string name;
    std::string lines;  // the entry's line and its continuation lines, each with its LF
};
struct DirSection {
    std::string heading;  // "" for entries before any heading
    std::vector<DirEntry> entries;
};

bool StartsMenu(std::string_view line) {
    if (line.size() < 7) return false;
    std::string head;
    // The cast matters because tolower is undefined for negative char values.
    for (char c : line.substr(0, 7))
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "* menu:";
}

// The Top node of a dir text: from its first separator to the next (or the end).
std::string_view TopNode(std::string_view text, size_t& end) {
    // The bytes before the first separator are not part of the node, but end still counts from the
    // start of the text.
    size_t first = text.find('\x1f');
    if (first == std::string_view::npos) {
        end = text.size();
        return text;
    }
    size_t next = text.find('\x1f', first + 1);
    end = next == std::string_view::npos ? text.size() : next;
    return text.substr(first, end - first);
}

// The sections and entries after a node's "* Menu:" line.
std::vector<DirSection> ReadMenu(std::string_view node) {
    // The first section has no heading and exists from the start, so out.back() is valid for
    // entries that precede any heading.
    std::vector<DirSection> out(1);
    bool inMenu = false;
    size_t at = 0;
    while (at < node.size()) {
        size_t lf = node.find('\n', at);
        size_t stop = lf == std::string_view::npos ? node.size() : lf + 1;
        std::string_view line = node.substr(at, stop - at);
        at = stop;
        std::string_view bare = line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
        if (!inMenu) {
            inMenu = StartsMenu(bare);
            continue;
        }
        // A blank line ends neither the section nor the entry.
        if (bare.empty()) continue;
        if (bare.size() > 2 && bare[0] == '*' && bare[1] == ' ') {
            // "* Bash: (bash)." has its colon at 6, so the name is the 4 characters from 2,
            // "Bash"; without a colon the rest of the line is the name.
            size_t colon = bare.find(':');
            std::string name(bare.substr(
                2, colon == std::string_view::npos ? std::string_view::npos : colon - 2));
            out.back().entries.push_back(DirEntry{name, std::string(bare) + "\n"});
        } else if (bare[0] == ' ' || bare[0] == '\t') {
            // An indented line with no entry above it in its section is dropped.
            if (!out.back().entries.empty())
                out.back().entries.back().lines += std::string(bare) + "\n";
        } else {
            out.push_back(DirSection{std::string(bare), {}});
        }
    }
    return out;
}

// Puts a text in the cache under a name, in place of what the name held.
void PutCache(Engine& e, const std::string& name, const std::string& text) {
    DocumentState& d = *e.doc;
    // Replacing the text in place keeps a second slot from holding the same name.
    for (int i = 0; i <= d.CacheCount && i < kCacheSlots; ++i) {
        if (d.CacheNames[static_cast<size_t>(i)] == name) {
            d.CacheData[static_cast<size_t>(i)] = SharedText(text);
            return;
        }
    }
    AddCache(e, name, SharedText(text));
}

// The slash is kept so that a file name can be appended directly: "/a/info/dir" gives "/a/info/".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string MergeDirTexts(std::string_view base, const std::vector<std::string>& others) {
    size_t end = 0;
    std::string_view top = TopNode(base, end);
    std::set<std::string> listed;
    for (const DirSection& s : ReadMenu(top)) {
        for (const DirEntry& en : s.entries) listed.insert(en.name);
    }
    std::string added;
    for (const std::string& other : others) {
        size_t otherEnd = 0;
        for (const DirSection& s : ReadMenu(TopNode(other, otherEnd))) {
            std::string lines;
            for (const DirEntry& en : s.entries) {
                // insert succeeds only for a name not yet seen, so an entry found in two of the
                // other files is added once, from the earlier one.
                if (listed.insert(en.name).second) lines += en.lines;
            }
            // A section with nothing new leaves no bare heading behind.
            if (lines.empty()) continue;
            added += "\n";
            if (!s.heading.empty()) added += s.heading + "\n";
            added += lines;
        }
    }
    std::string out(base.substr(0, end));
    if (added.empty()) return std::string(base);
    // Without this line break the first added line would run into the node's last line.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += added;
    // The remainder starts at the next separator, so later nodes of base follow the added entries
    // unchanged.
    out += base.substr(end);
    return out;
}

std::string PrepareDirectory(Engine& e) {
    DocumentState& d = *e.doc;
    if (e.infoPath.empty()) return d.CurDir;
    std::vector<std::string> folders{d.CurDir};
    for (const std::string& f : e.infoPath) {
        // The current directory already leads the list; a repeat would merge its dir file with
        // itself.
        if (f != d.CurDir) folders.push_back(f);
    }
    std::vector<std::string> dirs = DirFiles(folders);
    if (dirs.empty()) return d.CurDir;
    std::string lead = dirs.front();
    // A single dir file needs no merging, and one already merged is not read again.
    if (dirs.size() > 1 && d.MergedDir != lead) {
        std::string base;
        // MergedDir stays unset here, so the next call tries the merge again.
        if (e.files.ReadWhole(lead, base).status != ReadStatus::Ok) return FolderOf(lead);
        std::vector<std::string> others;
        for (size_t i = 1; i < dirs.size(); ++i) {
            std::string text;
            // A file that cannot be read is left out and the others are still merged.
            if (e.files.ReadWhole(dirs[i], text).status == ReadStatus::Ok)
                others.push_back(std::move(text));
        }
        PutCache(e, lead, MergeDirTexts(base, others));
        d.MergedDir = lead;
    }
    return FolderOf(lead);
}

std::string FolderFor(Engine& e, const std::string& file) {
    DocumentState& d = *e.doc;
    // The current directory is asked alone first, so it wins over the Info path; an empty answer
    // means the file was not found.
    if (e.infoPath.empty() || !FolderHolding(file, {d.CurDir}).empty()) return d.CurDir;
    std::string found = FolderHolding(file, e.infoPath);
    return found.empty() ? d.CurDir : found;
}

}  // namespace quillet
