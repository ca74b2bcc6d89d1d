// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_head.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace quillet {

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

ssize_t ReadSome(int fd, char* into, size_t n) {
    for (;;) {
        ssize_t got = ::read(fd, into, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

ReadOutcome ReadHead(const std::string& path, size_t most, std::string& out) {
    out.clear();
    ReadOutcome r;
    r.actualPath = path;
    // Not blocking on open: a pipe in an Info folder would otherwise wait for a writer.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        r.reason = std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.reason = "not a regular file";
        return r;
    }
    // A gzip stream may need more input than it gives output (tiny blocks, stored
    // headers), but never this much more for a real file's head.
    const size_t inputCap = most * 4 + (size_t(1) << 16);
    std::string in(std::min<size_t>(inputCap, 1 << 16), '\0');
    ssize_t got = ReadSome(f.fd, in.data(), in.size());
    if (got < 0) {
        r.reason = std::strerror(errno);
        return r;
    }
    in.resize(static_cast<size_t>(got));
    if (!IsGzip(in)) {
        out = in.substr(0, most);
        r.status = ReadStatus::Ok;
        return r;
    }
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        r.reason = "cannot inflate";
        return r;
    }
    out.resize(most);
    size_t consumed = in.size();
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(most);
    while (z.avail_out > 0) {
        int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            // Another member may follow, as gzip allows.
            if (z.avail_in == 0 || inflateReset(&z) != Z_OK) break;
            continue;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // damaged: what came out stands
        if (z.avail_in == 0) {
            if (consumed >= inputCap) break;
            in.resize(std::min<size_t>(1 << 16, inputCap - consumed));
            got = ReadSome(f.fd, in.data(), in.size());
            if (got <= 0) break;
            consumed += static_cast<size_t>(got);
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(got);
        } else if (rc == Z_BUF_ERROR) {
            break;
        }
    }
    out.resize(most - z.avail_out);
    inflateEnd(&z);
    r.status = ReadStatus::Ok;
    return r;
}

}  // namespace quillet
