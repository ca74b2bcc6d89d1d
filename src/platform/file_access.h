// What the engine needs of the file system: whole files in, whole files out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/text_buffer.h"

namespace quillet {

enum class ReadStatus { Ok, Missing, Failed };

struct ReadOutcome {
    ReadStatus status = ReadStatus::Failed;
    std::string actualPath;  // the path read; name + ".gz" when only that exists
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Reads a whole file as bytes. gzip data (first bytes 1F 8B) is decompressed;
    // a name that does not exist is also looked for with ".gz" appended.
    virtual ReadOutcome ReadWhole(const std::string& name, std::string& out) = 0;
    // The same, into an immutable buffer (what the document's texts are kept in).
    virtual ReadOutcome ReadBuffer(const std::string& name, std::shared_ptr<const TextBuffer>& out) {
        std::string text;
        ReadOutcome r = ReadWhole(name, text);
        if (r.status == ReadStatus::Ok) out = TextBuffer::FromString(std::move(text));
        return r;
    }
    // Last-modification date and time, in the platform's general date-and-time form.
    virtual std::optional<std::string> ModifiedText(const std::string& path) = 0;
    // Replaces a file's content atomically (temporary file renamed over it).
    virtual bool WriteReplacing(const std::string& path, const std::string& data) = 0;
};

// The real disk.
class DiskFileSystem : public FileSystem {
public:
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override;
    ReadOutcome ReadBuffer(const std::string& name, std::shared_ptr<const TextBuffer>& out) override;
    std::optional<std::string> ModifiedText(const std::string& path) override;
    bool WriteReplacing(const std::string& path, const std::string& data) override;
};

// The process-wide disk instance.
FileSystem& Disk();

// gzip data: recognised by its first two bytes, decompressed whole (all members);
// false for damaged or truncated data.
bool IsGzip(std::string_view data);
bool Gunzip(std::string_view in, std::shared_ptr<const TextBuffer>& out);

// True when a directory accepts new files (for the settings file's place).
bool DirectoryWritable(const std::string& dir);

}  // namespace quillet
