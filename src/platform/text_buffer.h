// A block of file bytes, filled once and then kept unchanged. Large ones live in their
// own anonymous mapping: it grows without copying (the pages are moved, not their
// bytes), gives its unused tail back at the end, and from 2 MB on asks for huge pages,
// which make filling fresh memory several times cheaper.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class TextBuffer {
public:
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    std::string_view view() const { return std::string_view(data_, size_); }

    static std::shared_ptr<const TextBuffer> FromString(std::string text);
    // A writable buffer of at least `capacity` bytes to fill; null when the memory
    // cannot be had. Memory is taken from the system only as it is written.
    static std::unique_ptr<TextBuffer> Allocate(size_t capacity);
    char* data() { return data_; }
    // The bytes the buffer holds room for (what it costs, beyond page rounding).
    size_t capacity() const { return capacity_; }
    // Room for at least `capacity` bytes, the bytes so far kept; false (and the buffer
    // unchanged) when the memory cannot be had.
    bool Grow(size_t capacity);
    // Fixes the final size and gives back the room beyond it.
    void Finish(size_t size);

private:
    enum class Kind { String, Heap, Mapped };
    TextBuffer() = default;
    std::string owned_;
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    Kind kind_ = Kind::String;
};

}  // namespace quillet
