// SPDX-License-Identifier: GPL-3.0-or-later
// A block of file bytes, filled once and then kept unchanged. Large ones live in their
// own anonymous mapping: it grows without copying (the pages are moved, not their
// bytes), gives its unused tail back at the end, and asks for huge pages, which make
// filling fresh memory several times cheaper.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quillet {

class TextBuffer;

// One stretch of address space that the texts of one load are carved from, on huge
// pages: twenty files of a megabyte each then cost ten huge pages to fill instead of
// five thousand small ones. Memory is taken only as it is written; the stretch is
// given back when the last text carved from it is gone. Safe to take from on several
// threads at once.
class TextArena : public std::enable_shared_from_this<TextArena> {
  public:
    // Room for `bytes` bytes in all; null when the address space cannot be had.
    static std::shared_ptr<TextArena> Reserve(size_t bytes);
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // A writable buffer of `capacity` bytes from the arena; null when it has no room
    // left (the caller then takes memory of its own).
    std::unique_ptr<TextBuffer> Take(size_t capacity);
    // Gives back the address space no text was carved from (once nothing more is taken).
    void Trim();
    size_t used() const;

  private:
    friend class TextBuffer;
    TextArena() = default;
    // Room after `end` of the latest piece is returned to the arena when it ends there.
    void GiveBack(char* end, char* pieceEnd);
    mutable std::mutex mutex_;
    char* base_ = nullptr;
    size_t length_ = 0;  // what is mapped
    size_t used_ = 0;    // what is handed out, from base_
};

class TextBuffer {
  public:
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    std::string_view view() const { return std::string_view(data_, size_); }

    static std::shared_ptr<const TextBuffer> FromString(std::string text);
    // A writable buffer of at least `capacity` bytes to fill; null when the memory
    // cannot be had. Memory is taken from the system only as it is written. Without huge
    // pages the buffer costs what it holds to the page, even before it is finished (for
    // a buffer kept to be filled again).
    static std::unique_ptr<TextBuffer> Allocate(size_t capacity, bool hugePages = true);
    // The same with small pages for a buffer about to be written whole: its memory is
    // had at once, in one call, rather than page by page as it is written.
    static std::unique_ptr<TextBuffer> AllocateWritten(size_t capacity);
    char* data() { return data_; }
    // The bytes the buffer holds room for (what it costs, beyond page rounding).
    size_t capacity() const { return capacity_; }
    // Room for at least `capacity` bytes, the bytes so far kept; false (and the buffer
    // unchanged) when the memory cannot be had. A piece of an arena moves to memory of
    // its own.
    bool Grow(size_t capacity);
    // Fixes the final size and gives back the room beyond it.
    void Finish(size_t size);

  private:
    friend class TextArena;
    enum class Kind { String, Heap, Mapped, Piece };
    TextBuffer() = default;
    std::shared_ptr<TextArena> arena_;  // what a piece is carved from
    std::string owned_;
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    Kind kind_ = Kind::String;
};

}  // namespace quillet
