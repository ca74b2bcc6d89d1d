// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine needs of the file system: whole files in, whole files out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gunzip.h"
#include "platform/message.h"
#include "platform/read_ahead.h"
#include "platform/text_buffer.h"

namespace quillet {

// Positions in a text are 32-bit: a file of this many bytes or more cannot be held, and
// is refused before it is read.
constexpr size_t kFileSizeLimit = 0x7FFFFFF0;

enum class ReadStatus { Ok, Missing, Failed };

struct ReadOutcome {
    ReadStatus status = ReadStatus::Failed;
    std::string actualPath;  // the path read; name + ".gz" when only that exists
    std::string reason;      // why the read failed ("not a regular file", ...)
};

struct WriteOutcome {
    bool ok = false;
    std::string reason;  // why the write failed, with the system's own words
    Message message;     // the same, as an id with the file and the system's words
    explicit operator bool() const { return ok; }
};

// A failed write of `path`, for the reason `why`.
WriteOutcome CannotWrite(const std::string& path, const std::string& why);

// Memory that reads of one file after another fill again (FileSystem::ReadReusing).
struct ReusedBuffer {
    std::unique_ptr<TextBuffer> buffer;       // filled with a plain file's bytes, kept
    std::shared_ptr<const TextBuffer> other;  // a text read any other way (inflated)
    // Makes room for a plain file of `bytes` now: when the largest of the files to come is
    // known, the buffer is then made once instead of again for each larger file.
    void Reserve(size_t bytes);
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Reads a whole file as bytes. gzip data (first bytes 1F 8B) is decompressed;
    // a name that does not exist is also looked for with ".gz" appended. Only regular
    // files are read; running out of memory is a failed read.
    virtual ReadOutcome ReadWhole(const std::string& name, std::string& out) = 0;
    // The same, into an immutable buffer (what the document's texts are kept in).
    virtual ReadOutcome ReadBuffer(const std::string& name, std::shared_ptr<const TextBuffer>& out);
    // The same, the text placed in `arena` while it has room (a load's texts together).
    virtual ReadOutcome ReadBufferIn(const std::string& name,
                                     std::shared_ptr<const TextBuffer>& out, TextArena& arena) {
        (void)arena;
        return ReadBuffer(name, out);
    }
    // The same, a plain file into `kept`'s buffer, which is made or grown as needed and
    // kept for the next read: reading many files in turn then fills no fresh memory.
    // `text` views the bytes read until the next read into `kept`.
    virtual ReadOutcome ReadReusing(const std::string& name, ReusedBuffer& kept,
                                    std::string_view& text);
    // How a batch of files is best read: an arena with room for their texts as they are
    // now (null when not worth it or not had), and how many of them are compressed (a
    // file missing under its name is looked for with ".gz").
    struct ReadPlan {
        std::shared_ptr<TextArena> arena;
        size_t compressed = 0;
        size_t bytes = 0;         // the texts' size as the files are now, where known
        size_t largestPlain = 0;  // the size of the largest file not compressed
    };
    virtual ReadPlan PlanReads(const std::vector<std::string>& names) {
        (void)names;
        return ReadPlan();
    }
    // Last-modification date and time, in the platform's general date-and-time form.
    virtual std::optional<std::string> ModifiedText(const std::string& path) = 0;
    // What tells the file a path names now from another, or from itself after a change;
    // none when it cannot be had (then only a text's size tells a change).
    virtual std::optional<FileIdentity> Identity(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
    // Replaces a file's content atomically (temporary file renamed over it). A symbolic
    // link is kept: the file it names is the one replaced, its temporary file beside it.
    virtual WriteOutcome WriteReplacing(const std::string& path, const std::string& data) = 0;
};

// The real disk; safe to read from several threads at once.
class DiskFileSystem : public FileSystem {
  public:
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override;
    ReadOutcome ReadBuffer(const std::string& name,
                           std::shared_ptr<const TextBuffer>& out) override;
    ReadOutcome ReadBufferIn(const std::string& name, std::shared_ptr<const TextBuffer>& out,
                             TextArena& arena) override;
    ReadOutcome ReadReusing(const std::string& name, ReusedBuffer& kept,
                            std::string_view& text) override;
    ReadPlan PlanReads(const std::vector<std::string>& names) override;
    std::optional<std::string> ModifiedText(const std::string& path) override;
    std::optional<FileIdentity> Identity(const std::string& path) override;
    // Also removes what earlier writes of the same file left when they were stopped.
    WriteOutcome WriteReplacing(const std::string& path, const std::string& data) override;
    // Starts reading a file that will soon be asked for on a thread of its own; the next
    // read that opens that same file, unchanged, takes the text read ahead.
    void StartReadAhead(const std::string& path);
    // Lets go of a text read ahead that no read took.
    void DropReadAhead() { ahead_.Drop(); }

    size_t inflateLimit = kMaxInflatedSize;

  private:
    ReadOutcome ReadBufferOrThrow(const std::string& name, std::shared_ptr<const TextBuffer>& out,
                                  TextArena* arena, FileIdentity* opened = nullptr);
    ReadAhead ahead_;
};

// The process-wide disk instance.
FileSystem& Disk();
// Reads a file ahead on the process-wide disk (see DiskFileSystem::StartReadAhead).
void StartReadAhead(const std::string& path);
void DropReadAhead();

// True when a directory accepts new files (for the settings file's place).
bool DirectoryWritable(const std::string& dir);

// The name a temporary file of WriteReplacing has: the file's own name, this, and six
// letters or digits.
constexpr const char* kTemporaryMark = ".tmp-";

}  // namespace quillet
