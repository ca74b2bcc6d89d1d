#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace quillet {

namespace {

enum class RawRead { Ok, Missing, Failed };

// Reads a whole regular file into a populated buffer, one byte larger than the file so
// that the read that meets the end needs no larger one.
RawRead ReadRawBuffer(const std::string& path, std::unique_ptr<TextBuffer>& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? RawRead::Missing : RawRead::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return RawRead::Failed;
    }
    std::unique_ptr<TextBuffer> buf = TextBuffer::Allocate(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == buf->capacity()) {
            // The file grew while being read: go on in a buffer twice as large.
            std::unique_ptr<TextBuffer> bigger = TextBuffer::Allocate(buf->capacity() * 2);
            std::memcpy(bigger->data(), buf->data(), got);
            buf = std::move(bigger);
        }
        ssize_t n = ::read(fd, buf->data() + got, buf->capacity() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return RawRead::Failed;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    buf->Finish(got);
    out = std::move(buf);
    return RawRead::Ok;
}

// The size the gzip trailer gives (the data's length modulo 4 GiB); 0 when it is no help.
size_t TrailerSize(std::string_view in) {
    if (in.size() < 18) return 0;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(in.data()) + in.size() - 4;
    size_t isize = t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<size_t>(t[3]) << 24);
    return isize <= (size_t(1) << 31) ? isize : 0;
}

// A single gzip member whose trailer gives its size: libdeflate decodes it in one call.
// Anything else (more members, trailing bytes, a wrong size) is left to zlib.
bool FastGunzip(std::string_view in, std::unique_ptr<TextBuffer>& out) {
    size_t isize = TrailerSize(in);
    if (isize == 0) return false;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return false;
    std::unique_ptr<TextBuffer> result = TextBuffer::Allocate(isize);
    size_t inUsed = 0, outUsed = 0;
    libdeflate_result r = libdeflate_gzip_decompress_ex(d, in.data(), in.size(), result->data(),
                                                        isize, &inUsed, &outUsed);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS || inUsed != in.size() || outUsed != isize) return false;
    result->Finish(outUsed);
    out = std::move(result);
    return true;
}

// zlib, for every gzip file: all members, any size.
bool Inflate(std::string_view in, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return false;
    std::string result;
    // The trailer's size is a good first guess.
    size_t guess = TrailerSize(in);
    result.resize((guess ? guess : in.size() * 4) + 1);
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

}  // namespace

bool IsGzip(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

bool Gunzip(std::string_view in, std::shared_ptr<const TextBuffer>& out) {
    std::unique_ptr<TextBuffer> fast;
    if (FastGunzip(in, fast)) {
        out = std::move(fast);
        return true;
    }
    std::string text;
    if (!Inflate(in, text)) return false;
    out = TextBuffer::FromString(std::move(text));
    return true;
}

ReadOutcome DiskFileSystem::ReadWhole(const std::string& name, std::string& out) {
    std::shared_ptr<const TextBuffer> buffer;
    ReadOutcome r = ReadBuffer(name, buffer);
    if (r.status == ReadStatus::Ok) out.assign(buffer->view());
    return r;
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

ReadOutcome DiskFileSystem::ReadBuffer(const std::string& name, std::shared_ptr<const TextBuffer>& out) {
    ReadOutcome outcome;
    std::unique_ptr<TextBuffer> raw;
    std::string path = name;
    RawRead r = ReadRawBuffer(path, raw);
    if (r == RawRead::Missing) {
        path = name + ".gz";
        r = ReadRawBuffer(path, raw);
    }
    if (r != RawRead::Ok) {
        outcome.status = r == RawRead::Missing ? ReadStatus::Missing : ReadStatus::Failed;
        return outcome;
    }
    if (IsGzip(raw->view())) {
        if (!Gunzip(raw->view(), out)) {
            outcome.status = ReadStatus::Failed;
            return outcome;
        }
    } else {
        out = std::move(raw);
    }
    outcome.status = ReadStatus::Ok;
    outcome.actualPath = path;
    return outcome;
}

FileSystem& Disk() {
    static DiskFileSystem disk;
    return disk;
}

bool DirectoryWritable(const std::string& dir) {
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quillet
