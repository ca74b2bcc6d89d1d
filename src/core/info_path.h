// SPDX-License-Identifier: GPL-3.0-or-later
// The Info path (the folders that hold installed manuals) and the manuals in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/message.h"

namespace quillet {

using PathTest = std::function<bool(const std::string&)>;

// The folders of the Info path, each ending with "/", first to last, each once.
// `infopath` is the value of INFOPATH (nullopt when it is not set): folders separated by
// ":", where an empty element (a trailing ":", or the whole value empty) stands for the
// default list ~/.local/share/info, /usr/local/share/info, /usr/share/info (the first
// only with a `home`). A relative folder is taken from `cwd`. Only folders for which
// `isFolder` answers true are kept.
std::vector<std::string> InfoPathFolders(const std::optional<std::string>& infopath,
                                         const std::string& home, const PathTest& isFolder,
                                         const std::string& cwd = std::string());
// The same from the process's INFOPATH, HOME and current directory, on the real file system.
std::vector<std::string> InfoPathFolders();

// True when a regular file (or a link to one) is there.
bool IsRegularFile(const std::string& path);

// True when `name` can name a manual looked up in a folder: it holds no "/" and no "..",
// so it cannot reach outside the folder (a path goes through the file form instead).
bool IsManualName(const std::string& name);
// What the reader is told when a manual's name is not one.
Message NotAManualName(const std::string& name);

// The first folder in which one of the names the loader tries for a main file exists
// (`LoaderNames`, each also with ".gz"); "" when none. "(name)" references that the
// current directory cannot serve are looked up this way. "" for a name that is no
// manual's name (`IsManualName`).
std::string FolderHolding(const std::string& fileName, const std::vector<std::string>& folders,
                          const PathTest& exists = IsRegularFile);

// The `dir` file of each folder that has one, as the loader would find "dir" and named
// as it names files (without a ".gz" the lookup appends), in the folders' order: what the merged
// Directory is made of. The first one's folder is the current directory at a first start.
std::vector<std::string> DirFiles(const std::vector<std::string>& folders,
                                  const PathTest& exists = IsRegularFile);

// One installed manual: its name (the file name without ".gz" and ".info"), its main file
// and, for a split manual, the sub-files beside it (foo.info-1, foo.info-2.gz, ...).
struct InstalledManual {
    std::string name;
    std::string path;                   // the main file, folder included
    std::vector<std::string> subFiles;  // folder included, in name order
};

// How much of a file's text is read to tell whether it is an Info file.
constexpr size_t kProbedHead = size_t(64) << 10;

// True when a file's text is an Info file: a separator line followed by a header, an
// indirect table or a tag table within its first kProbedHead bytes (inflated, for gzip
// data). Reads no more of it.
bool LooksLikeInfoFile(const std::string& path);

// The manuals of one folder, by file name: every *.info and *.info.gz, and the names
// without an ".info" extension and without any other extension for which `isInfo`
// answers true; never `dir` (nor dir.info) nor a sub-file. When two files give one
// name, the first in byte order wins (foo.info before foo.info.gz).
std::vector<InstalledManual> ManualsInFolder(const std::string& folder,
                                             const PathTest& isInfo = LooksLikeInfoFile);

// The manuals of every folder in order; a name found in an earlier folder hides the same
// name later.
std::vector<InstalledManual> ManualsOnPath(const std::vector<std::string>& folders,
                                           const PathTest& isInfo = LooksLikeInfoFile);

}  // namespace quillet
