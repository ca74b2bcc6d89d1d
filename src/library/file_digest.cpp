// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/file_digest.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <memory>

namespace quillet {

// Detects change in two ways that share no state: a line of text built from one stat call, and
// checksums over the bytes read through one reused buffer. Both report failure in the returned
// string: a dash after the path for the stamp, an empty string for the digest.
std::string FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path + " -\n";
    char buf[160];
    std::snprintf(buf, sizeof buf, " %ju %jd %jd.%09ld %jd.%09ld\n",
                  static_cast<uintmax_t>(st.st_ino), static_cast<intmax_t>(st.st_size),
                  static_cast<intmax_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<intmax_t>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return path + buf;
}

std::string FilesDigest(const std::vector<std::string>& paths) {
    constexpr size_t kPiece = 1u << 20;
    std::unique_ptr<unsigned char[]> piece(new unsigned char[kPiece]);
    // The checksums' values for no input, so an empty list of paths gives "0000000000000001 0",
    // not the empty string that means failure.
    uint32_t crc = 0, adler = 1;
    uint64_t length = 0;
    // The sums run on from one file to the next, so the order of the paths counts.
    for (const std::string& path : paths) {
        // O_NONBLOCK: a FIFO put in a manual's place is not waited on.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return std::string();
        struct stat st {};
        // Asked of the open descriptor, not the path, so the check holds for the very file read
        // below.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return std::string();
        }
        for (;;) {
            ssize_t got = ::read(fd, piece.get(), kPiece);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                ::close(fd);
                return std::string();
            }
            if (got == 0) break;
            const auto n = static_cast<size_t>(got);
            crc = libdeflate_crc32(crc, piece.get(), n);
            adler = libdeflate_adler32(adler, piece.get(), n);
            length += n;
        }
        ::close(fd);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08" PRIx32 "%08" PRIx32 " %" PRIu64, crc, adler, length);
    return buf;
}

}  // namespace quillet
