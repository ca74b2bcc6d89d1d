// SPDX-License-Identifier: GPL-3.0-or-later
// What tells that a manual's files changed: each file's stamp (its identity, size and
// times, from stat alone) and, when a stamp moved, a cheap digest of the bytes, so that a
// file touched but not changed is not indexed again and one edited with its time set
// back is.
#pragma once

#include <string>
#include <vector>

namespace quillet {

// "PATH INODE SIZE MTIME CTIME\n", "PATH -\n" for a file that cannot be stat'ed. The
// change time cannot be set back by hand, so an edit shows in it whatever the
// modification time says.
std::string FileStamp(const std::string& path);

// A digest of the files' bytes, read in order a piece at a time (two 32-bit checksums,
// crc32 and Adler-32, and the length); "" when one cannot be read.
std::string FilesDigest(const std::vector<std::string>& paths);

}  // namespace quillet
