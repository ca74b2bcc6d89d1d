// SPDX-License-Identifier: GPL-3.0-or-later
// Small manuals written by hand into a temporary Info path, and a library over them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/index_entries.h"
#include "library/library.h"
#include "support/test_engine.h"

namespace quillet::testing {

struct PageSpec {
    std::string name;
    std::string body;  // after the header line and one blank line
};

// An Info file of the nodes in order, each headed "File: MANUAL.info,  Node: NAME".
inline std::string InfoText(const std::string& manual, const std::vector<PageSpec>& nodes) {
    std::string t = "This is " + manual + ".info, written for a test.\n";
    for (const PageSpec& n : nodes) {
        t += "\x1f\nFile: " + manual + ".info,  Node: " + n.name + ",  Up: Top\n\n" + n.body;
        if (t.back() != '\n') t += '\n';
    }
    return t + "\x1f\n";
}

struct EntrySpec {
    std::string text, node;
    int line;
};

// The body of an index node: makeinfo's marker, then "* ENTRY: NODE. (line N)" lines.
inline std::string IndexBody(const std::vector<EntrySpec>& entries) {
    std::string b = std::string(kIndexMarker) + "\n* Menu:\n\n";
    for (const EntrySpec& e : entries) {
        b += "* " + e.text + ":  " + e.node + ".  (line " + std::to_string(e.line) + ")\n";
    }
    return b;
}

// Folders of an Info path under one temporary directory, and the database beside them.
class Shelf {
  public:
    explicit Shelf(int folders = 1) {
        for (int i = 0; i < folders; ++i) {
            std::string f = root_.path() + "info" + std::to_string(i) + "/";
            std::filesystem::create_directories(f);
            folders_.push_back(f);
        }
        db_ = root_.path() + "cache/library.sqlite";
    }
    const std::vector<std::string>& folders() const { return folders_; }
    const std::string& db() const { return db_; }
    std::string Put(int folder, const std::string& file, const std::string& bytes) const {
        std::string path = folders_[static_cast<size_t>(folder)] + file;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string PutManual(int folder, const std::string& manual,
                          const std::vector<PageSpec>& nodes) const {
        return Put(folder, manual + ".info", InfoText(manual, nodes));
    }
    std::unique_ptr<Library> Open() const { return std::make_unique<Library>(db_, folders_); }

  private:
    TempDir root_;
    std::vector<std::string> folders_;
    std::string db_;
};

// A man page's source: its NAME line ("sort \\- sort lines") and sections of plain text.
inline std::string PageSource(const std::string& name, const std::string& section,
                              const std::string& nameLine, const std::vector<PageSpec>& sections) {
    std::string t = ".TH " + name + " " + section + " \"2026\" \"Tests\" \"Test Pages\"\n";
    t += ".SH NAME\n" + nameLine + "\n";
    for (const PageSpec& s : sections) t += ".SH \"" + s.name + "\"\n" + s.body + "\n";
    return t;
}

// Writes FOLDER/manSECTION/NAME.SECTION and gives its path.
inline std::string PutPage(const std::string& folder, const std::string& name,
                           const std::string& section, const std::string& source) {
    const std::string dir = folder + "man" + section.substr(0, 1) + "/";
    std::filesystem::create_directories(dir);
    const std::string path = dir + name + "." + section;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(source.data(), static_cast<std::streamsize>(source.size()));
    return path;
}

// Gives a file another modification time, as a package upgrade would.
inline void Touch(const std::string& path, int secondsLater) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += secondsLater;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace quillet::testing
