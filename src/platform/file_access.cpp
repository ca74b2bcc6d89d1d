// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace quillet {

WriteOutcome CannotWrite(const std::string& path, const std::string& why) {
    WriteOutcome w;
    w.message = {MessageId::CannotWrite, {path, why}};
    w.reason = MessageText(w.message);
    return w;
}

namespace {

// A scratch buffer larger than this is not kept for the next read.
constexpr size_t kKeepScratch = size_t(64) << 20;

const char* const kOutOfMemory = "out of memory";
const char* const kTooLarge = "the file is too large (2 GiB or more)";
const char* const kNotRegular = "not a regular file";

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

ReadStatus StatusOfErrno(int err) {
    return (err == ENOENT || err == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
}

// Opens a regular file for reading. Anything else is refused before it is opened:
// opening a FIFO waits for a writer, and a device may never end. The open does not
// block even so, and the check is made again on what was opened, in case the name
// was given to something else in between.
ReadStatus OpenRegular(const std::string& path, int& fd, size_t& size, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return StatusOfErrno(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        reason = kNotRegular;
        return ReadStatus::Failed;
    }
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return StatusOfErrno(errno);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = kNotRegular;
        return ReadStatus::Failed;
    }
    if (static_cast<unsigned long long>(st.st_size) >= kFileSizeLimit) {
        reason = kTooLarge;
        return ReadStatus::Failed;
    }
    size = static_cast<size_t>(st.st_size);
    return ReadStatus::Ok;
}

// Opens NAME, or NAME.gz when NAME is missing; PATH is the one opened.
ReadStatus OpenWithGz(const std::string& name, std::string& path, int& raw, size_t& size,
                      std::string& reason) {
    path = name;
    ReadStatus s = OpenRegular(path, raw, size, reason);
    if (s != ReadStatus::Missing) return s;
    path = name + ".gz";
    return OpenRegular(path, raw, size, reason);
}

// Reads from `fd` to its end into `buf`, which has room for the file as it was seen
// and one more byte, so that the read meeting the end needs no more room. A file that
// grew meanwhile grows the buffer, up to the size limit.
bool ReadToEnd(int fd, TextBuffer& buf, size_t& got, std::string& reason) {
    got = 0;
    for (;;) {
        if (got == buf.capacity()) {
            if (got >= kFileSizeLimit) {
                reason = kTooLarge;
                return false;
            }
            if (!buf.Grow(std::min(buf.capacity() * 2, kFileSizeLimit))) {
                reason = kOutOfMemory;
                return false;
            }
        }
        ssize_t n = ::read(fd, buf.data() + got, buf.capacity() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got >= kFileSizeLimit) {
        reason = kTooLarge;
        return false;
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `entry` is the name of one of our temporary files for the file `name`.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    std::string prefix = name + kTemporaryMark;
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporary files that writes of `path` left when they were stopped (the
// program killed, the machine gone down). A writer holds a lock on its temporary file
// until it is renamed, so the file of a write still going on is left alone.
void RemoveLeftovers(const std::string& path) {
    std::string name = NameOf(path);
    DIR* dir = ::opendir(DirectoryOf(path).c_str());
    if (!dir) return;
    int dfd = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        if (!IsTemporaryOf(e->d_name, name)) continue;
        Descriptor fd(
            ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

// The file a write of `path` replaces: a symbolic link (or a chain of them) is followed
// to the file it names, so that the link stays a link and the file behind it takes the new
// text, even when that file does not exist yet. False for a loop of links.
bool WriteTarget(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(256, '\0');
        for (;;) {
            ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
            if (n < 0) return true;  // gone meanwhile: written as named
            if (static_cast<size_t>(n) < link.size()) {
                link.resize(static_cast<size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty()) return true;
        target = link[0] == '/' ? link : DirectoryOf(target) + "/" + link;
    }
    return false;
}

WriteOutcome WriteFailed(const std::string& path, int err) {
    return CannotWrite(path, std::strerror(err));
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ReadOutcome FileSystem::ReadBuffer(const std::string& name,
                                   std::shared_ptr<const TextBuffer>& out) {
    try {
        std::string text;
        ReadOutcome r = ReadWhole(name, text);
        if (r.status == ReadStatus::Ok) out = TextBuffer::FromString(std::move(text));
        return r;
    } catch (const std::bad_alloc&) {
        ReadOutcome r;
        r.reason = kOutOfMemory;
        return r;
    }
}

ReadOutcome DiskFileSystem::ReadWhole(const std::string& name, std::string& out) {
    try {
        std::shared_ptr<const TextBuffer> buffer;
        ReadOutcome r = ReadBuffer(name, buffer);
        if (r.status == ReadStatus::Ok) out.assign(buffer->view());
        return r;
    } catch (const std::bad_alloc&) {
        ReadOutcome r;
        r.reason = kOutOfMemory;
        return r;
    }
}

ReadOutcome DiskFileSystem::ReadBuffer(const std::string& name,
                                       std::shared_ptr<const TextBuffer>& out) {
    try {
        return ReadBufferOrThrow(name, out, nullptr);
    } catch (const std::bad_alloc&) {
        ReadOutcome r;
        r.reason = kOutOfMemory;
        return r;
    }
}

void ReusedBuffer::Reserve(size_t bytes) {
    if (bytes == 0 || bytes >= kFileSizeLimit || (buffer && buffer->capacity() > bytes)) return;
    try {
        // Made as ReadReusing makes it.
        buffer = TextBuffer::AllocateWritten(bytes + 1);
    } catch (const std::bad_alloc&) {
        buffer.reset();  // ReadReusing tries again with the size it needs
    }
}

ReadOutcome FileSystem::ReadReusing(const std::string& name, ReusedBuffer& kept,
                                    std::string_view& text) {
    ReadOutcome r = ReadBuffer(name, kept.other);
    text = r.status == ReadStatus::Ok ? kept.other->view() : std::string_view();
    return r;
}

ReadOutcome DiskFileSystem::ReadReusing(const std::string& name, ReusedBuffer& kept,
                                        std::string_view& text) {
    text = std::string_view();
    kept.other.reset();
    ReadOutcome outcome;
    std::string path;
    int raw = -1;
    size_t size = 0;
    ReadStatus s = OpenWithGz(name, path, raw, size, outcome.reason);
    Descriptor fd(raw);
    if (s != ReadStatus::Ok) {
        outcome.status = s;
        return outcome;
    }
    unsigned char magic[2] = {0, 0};
    const bool gzip = ::pread(fd.get(), magic, 2, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    // A compressed file is inflated into memory of its own, as ReadBuffer does.
    auto inflated = [&] {
        outcome = ReadBuffer(name, kept.other);
        if (outcome.status == ReadStatus::Ok) text = kept.other->view();
        return outcome;
    };
    if (gzip) return inflated();
    try {
        // Small pages: the buffer costs what it holds, and filling it again costs nothing
        // more.
        if (!kept.buffer || kept.buffer->capacity() < size + 1)
            kept.buffer = TextBuffer::AllocateWritten(size + 1);
    } catch (const std::bad_alloc&) {
        kept.buffer.reset();
    }
    if (!kept.buffer) {
        outcome.reason = kOutOfMemory;
        return outcome;
    }
    size_t got = 0;
    if (!ReadToEnd(fd.get(), *kept.buffer, got, outcome.reason)) return outcome;
    std::string_view bytes(kept.buffer->data(), got);
    // The file changed into compressed data between the first look and the read.
    if (IsGzip(bytes)) return inflated();
    text = bytes;
    outcome.status = ReadStatus::Ok;
    outcome.actualPath = path;
    outcome.reason.clear();
    return outcome;
}

ReadOutcome DiskFileSystem::ReadBufferIn(const std::string& name,
                                         std::shared_ptr<const TextBuffer>& out, TextArena& arena) {
    try {
        return ReadBufferOrThrow(name, out, &arena);
    } catch (const std::bad_alloc&) {
        ReadOutcome r;
        r.reason = kOutOfMemory;
        return r;
    }
}

void DiskFileSystem::StartReadAhead(const std::string& path) {
    ahead_.Start(path, [this](const std::string& p, std::shared_ptr<const TextBuffer>& text,
                              FileIdentity& opened) {
        try {
            return ReadBufferOrThrow(p, text, nullptr, &opened).status == ReadStatus::Ok;
        } catch (const std::bad_alloc&) {
            return false;
        }
    });
}

ReadOutcome DiskFileSystem::ReadBufferOrThrow(const std::string& name,
                                              std::shared_ptr<const TextBuffer>& out,
                                              TextArena* arena, FileIdentity* opened) {
    ReadOutcome outcome;
    // The compressed bytes' buffer is kept for the next read of the same thread: the
    // loader reads sub-files on several threads at once.
    thread_local std::unique_ptr<TextBuffer> scratch;
    std::string path;
    int raw = -1;
    size_t size = 0;
    ReadStatus s = OpenWithGz(name, path, raw, size, outcome.reason);
    Descriptor fd(raw);
    if (s != ReadStatus::Ok) {
        outcome.status = s;
        return outcome;
    }
    if (opened && !IdentityOf(fd.get(), *opened)) {
        outcome.reason = std::strerror(errno);
        return outcome;
    }
    // The read ahead's own read (opened set) never takes from it.
    if (!opened && ahead_.Pending()) {
        FileIdentity id;
        if (IdentityOf(fd.get(), id) && ahead_.Take(name, id, out)) {
            outcome.status = ReadStatus::Ok;
            outcome.actualPath = path;
            outcome.reason.clear();
            return outcome;
        }
    }
    // Compressed bytes are only the decoder's input: they go to the scratch buffer,
    // a plain text straight into the buffer that keeps it.
    struct ScratchTrim {
        std::unique_ptr<TextBuffer>& scratch;
        ~ScratchTrim() {
            if (scratch && scratch->capacity() > kKeepScratch) scratch.reset();
        }
    } trim{scratch};
    unsigned char magic[2] = {0, 0};
    bool gzip = ::pread(fd.get(), magic, 2, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    std::unique_ptr<TextBuffer> fresh;
    if (gzip && (!scratch || scratch->capacity() < size + 1)) {
        scratch.reset();
        // Kept for the next read: small pages, so that it costs no more than it holds.
        scratch = TextBuffer::Allocate(size + 1, false);
    }
    if (!gzip && arena) fresh = arena->Take(size + 1);
    if (!gzip && !fresh) fresh = TextBuffer::Allocate(size + 1);
    TextBuffer* buf = gzip ? scratch.get() : fresh.get();
    if (!buf) {
        outcome.reason = kOutOfMemory;
        return outcome;
    }
    size_t got = 0;
    if (!ReadToEnd(fd.get(), *buf, got, outcome.reason)) return outcome;
    std::string_view bytes(buf->data(), got);
    std::unique_ptr<TextBuffer> text;
    if (IsGzip(bytes)) {
        if (!Gunzip(bytes, text, outcome.reason, inflateLimit, arena)) return outcome;
    } else if (!gzip) {
        fresh->Finish(got);
        text = std::move(fresh);
    } else {
        // The file changed between the first look and the read: its bytes are kept.
        text = TextBuffer::Allocate(got);
        if (!text) {
            outcome.reason = kOutOfMemory;
            return outcome;
        }
        std::memcpy(text->data(), bytes.data(), got);
        text->Finish(got);
    }
    out = std::move(text);
    outcome.status = ReadStatus::Ok;
    outcome.actualPath = path;
    outcome.reason.clear();
    return outcome;
}

FileSystem::ReadPlan DiskFileSystem::PlanReads(const std::vector<std::string>& names) {
    ReadPlan plan;
    size_t total = 0;
    for (const std::string& name : names) {
        struct stat st {};
        size_t size = 0;
        if (::stat(name.c_str(), &st) == 0) {
            // Taken as plain text without a look inside: a guess that is wrong only
            // sends the text to memory of its own.
            if (!S_ISREG(st.st_mode) ||
                static_cast<unsigned long long>(st.st_size) >= kFileSizeLimit)
                continue;
            size = static_cast<size_t>(st.st_size);
            plan.largestPlain = std::max(plan.largestPlain, size);
        } else {
            // A gzip file's last four bytes give its text's size (the reader checks it again).
            // Only a regular file is opened, as for a read.
            std::string path = name + ".gz";
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            unsigned char tail[4] = {0, 0, 0, 0};
            if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_size < 20 || ::pread(fd.get(), tail, 4, st.st_size - 4) != 4) {
                continue;
            }
            ++plan.compressed;
            size =
                tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<size_t>(tail[3]) << 24);
            // No room is kept for a size the data could not give (deflate inflates a byte
            // to about 1032 at most) or beyond the limit.
            if (size > inflateLimit || size / 1032 > static_cast<size_t>(st.st_size)) continue;
        }
        total += (size + 1 + 63) / 64 * 64;
        if (total >= kFileSizeLimit) return plan;
    }
    // Below this the texts are as quick on the heap.
    plan.bytes = total;
    if (total >= 256 * 1024) plan.arena = TextArena::Reserve(total);
    return plan;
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

std::optional<FileIdentity> DiskFileSystem::Identity(const std::string& path) {
    FileIdentity id;
    if (!IdentityOfPath(path, id)) return std::nullopt;
    return id;
}

WriteOutcome DiskFileSystem::WriteReplacing(const std::string& named, const std::string& data) {
    try {
        std::string path;
        if (!WriteTarget(named, path)) return WriteFailed(named, ELOOP);
        RemoveLeftovers(path);
        std::string tmp;
        int raw = -1;
        for (int attempt = 0; attempt < 3 && raw < 0; ++attempt) {
            tmp = path + kTemporaryMark + "XXXXXX";
            raw = ::mkostemp(&tmp[0], O_CLOEXEC);
            if (raw < 0) return WriteFailed(path, errno);
            // Locked until renamed. A clean-up by another writer that took the file in
            // the moment before the lock has removed it: then a new one is made.
            struct stat st {};
            if (::flock(raw, LOCK_EX) == 0 && ::fstat(raw, &st) == 0 && st.st_nlink == 0) {
                ::close(raw);
                raw = -1;
            }
        }
        if (raw < 0) return WriteFailed(path, EAGAIN);
        Descriptor fd(raw);
        // mkstemp makes the file private. The file replaced keeps its own mode (a 0600
        // settings file stays private); a new one gets the usual mode for a new file.
        struct stat old {};
        mode_t mode;
        if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            mode = old.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd.get(), mode);
        if (!WriteAll(fd.get(), data) || ::fsync(fd.get()) != 0 ||
            ::rename(tmp.c_str(), path.c_str()) != 0) {
            int err = errno;
            ::unlink(tmp.c_str());
            return WriteFailed(path, err);
        }
        // The rename itself lasts once the directory is on disk.
        Descriptor dir(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) ::fsync(dir.get());
        WriteOutcome w;
        w.ok = true;
        return w;
    } catch (const std::bad_alloc&) {
        return CannotWrite(named, "out of memory");
    }
}

namespace {
DiskFileSystem& TheDisk() {
    static DiskFileSystem disk;
    return disk;
}
}  // namespace

FileSystem& Disk() { return TheDisk(); }

void StartReadAhead(const std::string& path) { TheDisk().StartReadAhead(path); }
void DropReadAhead() { TheDisk().DropReadAhead(); }

bool DirectoryWritable(const std::string& dir) {
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quillet
