// An immutable block of file bytes. Large ones live in memory mapped with its pages
// already populated, which costs far less than touching a fresh heap buffer page by page.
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
    // A writable buffer of `capacity` bytes to fill; Finish() fixes its final size.
    static std::unique_ptr<TextBuffer> Allocate(size_t capacity);
    char* data() { return data_; }
    size_t capacity() const { return capacity_; }
    void Finish(size_t size) { size_ = size < capacity_ ? size : capacity_; }

private:
    TextBuffer() = default;
    std::string owned_;
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t mapped_ = 0;  // bytes mapped, when the buffer is a mapping
};

}  // namespace quillet
