// SPDX-License-Identifier: GPL-3.0-or-later
// Whose file a library index path names, told before anything is written to it: the
// library replaces only its own index (or nothing), never another program's file.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// SQLite's application_id of every index Quillet writes ("QuIl").
constexpr int32_t kIndexApplicationId = 0x5175496c;

enum class IndexFileKind {
    Missing,     // no file: one is made
    Empty,       // an empty file or an SQLite file without tables: nothing to lose
    Current,     // Quillet's index of this version
    Older,       // Quillet's index of an earlier version (also one written before the id)
    Newer,       // Quillet's index of a later version: not ours to change
    Foreign,     // a file of anything else (another program's database, a text, damage)
    NotRegular,  // a folder, a FIFO, a device: never opened as a database
    // An SQLite file that could not be read just now: another program holds it locked, or
    // is making or folding its write-ahead log, which a reader without write access cannot
    // wait out. Whose it is can only be told from inside the write lock.
    Busy,
};

struct IndexFileCheck {
    IndexFileKind kind = IndexFileKind::Missing;
    bool symlink = false;  // the path itself is a symbolic link
};

// Looks at the file without changing it: its header, and for an SQLite file without
// Quillet's id its pragmas and tables (read through SQLite, which sees a write-ahead
// log the header does not). `schemaVersion` is the version this Quillet writes.
IndexFileCheck CheckIndexFile(const std::string& path, int schemaVersion);

}  // namespace quillet
