// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/info_path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

#include "core/info_loader.h"
#include "platform/file_access.h"
#include "platform/file_head.h"

namespace quillet {

namespace {

// Turns an INFOPATH value into a list of existing folders, then finds manuals in them by name or
// by listing. Lookups join folder and file name by plain concatenation, so FolderHolding and
// DirFiles rely on the trailing "/" that InfoPathFolders puts on its results. Folder order is
// precedence throughout: the earlier folder wins. Listing goes folder by folder through
// ManualsInFolder, which asks `isInfo` only about names without an extension, and ManualsOnPath
// merges the results. Nothing is kept between calls, so each one looks at the disk again.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string WithoutGz(const std::string& name) {
    return EndsWith(name, ".gz") ? name.substr(0, name.size() - 3) : name;
}

// "foo.info-12" gives "foo.info"; "" when the name does not end in "-" and digits.
std::string SubFileStem(const std::string& base) {
    size_t i = base.size();
    while (i > 0 && base[i - 1] >= '0' && base[i - 1] <= '9') --i;
    // After the scan `i` is the first trailing digit: 9 in "foo.info-12", with the "-" at 8. `i <
    // 2` keeps an all-digit name from indexing before the string and refuses "-12", whose stem
    // would be empty.
    if (i == base.size() || i < 2 || base[i - 1] != '-') return std::string();
    return base.substr(0, i - 1);
}

// Works on a whole path, since only the digits at its end count: ".../foo.info-10.gz" gives 10.
// Without trailing digits the result is 0.
unsigned long SubFileNumber(const std::string& path) {
    std::string base = WithoutGz(path);
    size_t i = base.size();
    while (i > 0 && base[i - 1] >= '0' && base[i - 1] <= '9') --i;
    return std::strtoul(base.c_str() + i, nullptr, 10);
}

}  // namespace

std::vector<std::string> InfoPathFolders(const std::optional<std::string>& infopath,
                                         const std::string& home, const PathTest& isFolder,
                                         const std::string& cwd) {
    std::vector<std::string> defaults;
    if (!home.empty()) defaults.push_back(WithSlash(home) + ".local/share/info/");
    defaults.push_back("/usr/local/share/info/");
    defaults.push_back("/usr/share/info/");

    std::vector<std::string> wanted;
    if (!infopath) {
        wanted = defaults;
    } else {
        // A trailing ":" leaves `start` equal to the length, where `substr` still gives "", so
        // "/a:" yields "/a" and then an empty element.
        size_t start = 0;
        for (;;) {
            size_t colon = infopath->find(':', start);
            std::string element = infopath->substr(
                start, colon == std::string::npos ? std::string::npos : colon - start);
            if (element.empty()) {
                // Inserted at the empty element's own place, so "/a::/b" searches the defaults
                // between /a and /b.
                wanted.insert(wanted.end(), defaults.begin(), defaults.end());
            } else if (element[0] != '/' && !cwd.empty()) {
                // With cwd "/home/u", "info" gives "/home/u/info/" and "." gives "/home/u/": the
                // outer WithSlash adds no second slash.
                wanted.push_back(
                    WithSlash(WithSlash(cwd) + (element == "." ? std::string() : element)));
            } else {
                wanted.push_back(WithSlash(element));
            }
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const std::string& f : wanted) {
        // Duplicates are found by text after the slash is added: "/a" and "/a/" are one folder, a
        // link to it is another. `isFolder` is asked once for each distinct string.
        if (seen.insert(f).second && isFolder(f)) out.push_back(f);
    }
    return out;
}

std::vector<std::string> InfoPathFolders() {
    const char* env = std::getenv("INFOPATH");
    const char* home = std::getenv("HOME");
    // The error code overload does not throw when the current directory is gone; `cwd` is then
    // passed empty and relative elements stay as written.
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return InfoPathFolders(
        env ? std::optional<std::string>(env) : std::nullopt, home ? home : "",
        [](const std::string& f) {
            std::error_code fec;
            return std::filesystem::is_directory(f, fec);
        },
        ec ? std::string() : cwd);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsManualName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

Message NotAManualName(const std::string& name) { return {MessageId::NotAManualName, {name}}; }

std::string FolderHolding(const std::string& fileName, const std::vector<std::string>& folders,
                          const PathTest& exists) {
    // IsManualName accepts "", so the empty name needs its own test.
    if (fileName.empty() || !IsManualName(fileName)) return std::string();
    const std::vector<std::string> names = LoaderNames(fileName);
    // Folders are the outer loop: any spelling in an earlier folder beats the preferred spelling
    // in a later one.
    for (const std::string& folder : folders) {
        for (const std::string& n : names) {
            if (exists(folder + n) || exists(folder + n + ".gz")) return folder;
        }
    }
    return std::string();
}

std::vector<std::string> DirFiles(const std::vector<std::string>& folders, const PathTest& exists) {
    std::vector<std::string> out;
    const std::vector<std::string> names = LoaderNames("dir");
    for (const std::string& folder : folders) {
        for (const std::string& n : names) {
            std::string path = folder + n;
            if (exists(path) || exists(path + ".gz")) {
                out.push_back(path);
                // One entry for each folder, even when both "dir" and "dir.info" are there.
                break;
            }
        }
    }
    return out;
}

bool LooksLikeInfoFile(const std::string& path) {
    // The head only: makeinfo puts the first node within a few kilobytes (coreutils, with
    // the longest preamble installed here, at 8.6 KB), while a file on the Info path that
    // is no manual may be of any size.
    std::string text;
    if (ReadHead(path, kProbedHead, text).status != ReadStatus::Ok) return false;
    for (size_t k = text.find('\x1f'); k != std::string::npos; k = text.find('\x1f', k + 1)) {
        size_t line = k + 1;
        if (line < text.size() && text[line] == '\r') ++line;
        // A separator counts only when its line ends right after it; otherwise the search resumes
        // at the next '\x1f'.
        if (line >= text.size() || text[line] != '\n') continue;
        ++line;
        for (const char* start : {"file:", "node:", "indirect:", "tag table:"}) {
            size_t n = std::char_traits<char>::length(start);
            if (text.size() - line < n) continue;
            bool same = true;
            for (size_t i = 0; i < n && same; ++i) {
                char c = text[line + i];
                // Folds ASCII capitals in the text only, so the strings in the list above must
                // stay lower case.
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                same = c == start[i];
            }
            if (same) return true;
        }
    }
    return false;
}

std::vector<InstalledManual> ManualsInFolder(const std::string& folderIn, const PathTest& isInfo) {
    std::string folder = WithSlash(folderIn);
    std::set<std::string> names;  // byte order
    std::error_code ec;
    // An error ends the loop instead of throwing: a folder that cannot be opened gives an empty
    // list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.') names.insert(name);
    }
    // Collected before the main loop because a sub-file can sort ahead of its main file:
    // "foo-1.gz" comes before "foo.gz".
    std::set<std::string> bases;
    for (const std::string& n : names) bases.insert(WithoutGz(n));

    std::vector<InstalledManual> out;
    std::set<std::string> taken;
    std::map<std::string, size_t> byBase;  // main file's base name -> manual
    for (const std::string& n : names) {
        std::string base = WithoutGz(n);
        if (base == "dir") continue;
        std::string manual;
        if (EndsWith(base, ".info") && base.size() > 5) {
            manual = base.substr(0, base.size() - 5);
        } else if (base.find('.') == std::string::npos) {
            std::string stem = SubFileStem(base);
            // Without a "foo" beside it, "foo-1" remains a candidate. Testing this first also
            // spares sub-files the `isInfo` call.
            if (!stem.empty() && bases.count(stem)) continue;  // a sub-file of "stem"
            if (!isInfo(folder + n)) continue;
            manual = base;
        } else {
            continue;
        }
        if (manual == "dir" || !taken.insert(manual).second)
            continue;  // dir.info is the directory too
        // Keyed by file base, not manual name, because the stem of "foo.info-1" is "foo.info". The
        // index is taken before the push and stays valid as `out` grows.
        byBase[base] = out.size();
        out.push_back(InstalledManual{manual, folder + n, {}});
    }
    // A second pass, since every main file must be in `byBase` first. Sub-files whose main file
    // was not listed are dropped.
    for (const std::string& n : names) {
        std::string stem = SubFileStem(WithoutGz(n));
        if (stem.empty()) continue;
        auto it = byBase.find(stem);
        if (it != byBase.end()) out[it->second].subFiles.push_back(folder + n);
    }
    for (InstalledManual& m : out) {
        // Byte order would put foo.info-10 before foo.info-2. Stability keeps foo.info-2 ahead of
        // foo.info-2.gz, which have equal numbers.
        std::stable_sort(m.subFiles.begin(), m.subFiles.end(),
                         [](const std::string& a, const std::string& b) {
                             return SubFileNumber(a) < SubFileNumber(b);
                         });
    }
    return out;
}

std::vector<InstalledManual> ManualsOnPath(const std::vector<std::string>& folders,
                                           const PathTest& isInfo) {
    std::vector<InstalledManual> out;
    std::unordered_set<std::string> seen;
    for (const std::string& f : folders) {
        for (InstalledManual& m : ManualsInFolder(f, isInfo)) {
            // `seen` holds its own copy of the name, so moving the manual out afterwards does not
            // disturb it.
            if (seen.insert(m.name).second) out.push_back(std::move(m));
        }
    }
    return out;
}

}  // namespace quillet
