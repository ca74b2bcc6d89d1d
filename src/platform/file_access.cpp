#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace quillet {

namespace {

enum class RawRead { Ok, Missing, Failed };

RawRead ReadRaw(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? RawRead::Missing : RawRead::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return RawRead::Failed;
    }
    std::string data;
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == data.size()) data.resize(data.size() + 65536);
        ssize_t n = ::read(fd, &data[got], data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return RawRead::Failed;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    out.swap(data);
    return RawRead::Ok;
}

bool IsGzip(const std::string& data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

}  // namespace

bool GunzipBytes(const std::string& in, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return false;
    std::string result;
    // The gzip trailer holds the size modulo 4 GiB: a good first guess.
    size_t guess = in.size() * 4;
    if (in.size() >= 4) {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(in.data()) + in.size() - 4;
        size_t isize = t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<size_t>(t[3]) << 24);
        if (isize > 0 && isize < (size_t(1) << 31)) guess = isize;
    }
    result.resize(guess + 1);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    size_t inLeft = in.size();
    size_t outPos = 0;
    int rc = Z_OK;
    for (;;) {
        if (outPos == result.size()) result.resize(result.size() * 2);
        zs.next_out = reinterpret_cast<Bytef*>(&result[outPos]);
        size_t room = result.size() - outPos;
        zs.avail_out = static_cast<uInt>(room > (1u << 30) ? (1u << 30) : room);
        uInt avail0 = zs.avail_out;
        if (zs.avail_in == 0 && inLeft > 0) {
            size_t chunk = inLeft > (1u << 30) ? (1u << 30) : inLeft;
            zs.avail_in = static_cast<uInt>(chunk);
            inLeft -= chunk;
        }
        rc = inflate(&zs, Z_NO_FLUSH);
        outPos += avail0 - zs.avail_out;
        if (rc == Z_STREAM_END) {
            // Further gzip members follow; anything else after the data is ignored.
            size_t remaining = zs.avail_in + inLeft;
            if (remaining >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B) {
                if (inflateReset(&zs) != Z_OK) break;
                continue;
            }
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && inLeft == 0) break;  // truncated
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return false;
    result.resize(outPos);
    out.swap(result);
    return true;
}

ReadOutcome DiskFileSystem::ReadWhole(const std::string& name, std::string& out) {
    ReadOutcome outcome;
    std::string data;
    std::string path = name;
    RawRead raw = ReadRaw(path, data);
    if (raw == RawRead::Missing) {
        path = name + ".gz";
        raw = ReadRaw(path, data);
    }
    if (raw != RawRead::Ok) {
        outcome.status = raw == RawRead::Missing ? ReadStatus::Missing : ReadStatus::Failed;
        return outcome;
    }
    if (IsGzip(data)) {
        std::string plain;
        if (!GunzipBytes(data, plain)) {
            outcome.status = ReadStatus::Failed;
            return outcome;
        }
        data.swap(plain);
    }
    out.swap(data);
    outcome.status = ReadStatus::Ok;
    outcome.actualPath = path;
    return outcome;
}

std::optional<std::string> DiskFileSystem::ModifiedText(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    std::tm local{};
    time_t t = st.st_mtime;
    if (!localtime_r(&t, &local)) return std::nullopt;
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, "%x %X", &local);
    if (n == 0) return std::nullopt;
    return std::string(buf, n);
}

bool DiskFileSystem::WriteReplacing(const std::string& path, const std::string& data) {
    std::string tmpl = path + ".XXXXXX";
    int fd = ::mkstemp(&tmpl[0]);
    if (fd < 0) return false;
    // mkstemp makes the file private; give it the usual mode for a new file.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

FileSystem& Disk() {
    static DiskFileSystem disk;
    return disk;
}

bool DirectoryWritable(const std::string& dir) {
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quillet
