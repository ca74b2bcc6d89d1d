// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillet {

namespace {

constexpr size_t kMapFrom = 256 * 1024;  // below this the heap is as quick
constexpr size_t kHugePage = size_t(2) << 20;

size_t PageSize() {
    static const size_t page = [] {
        long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<size_t>(p) : size_t(4096);
    }();
    return page;
}

// `n` rounded up to a multiple of `to`; 0 when that does not fit.
size_t RoundUp(size_t n, size_t to) {
    if (n > SIZE_MAX - to) return 0;
    return (n + to - 1) / to * to;
}

// `length` bytes of address space starting on a 2 MB boundary, so that every whole
// 2 MB stretch can be one huge page; null when there is no room.
char* MapAligned(size_t length, int prot) {
    size_t span = length + kHugePage;
    void* p = ::mmap(nullptr, span, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(p);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): rounds the mapping up to a huge page
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) &
                                            ~(uintptr_t(kHugePage) - 1));
    if (aligned > start) ::munmap(start, static_cast<size_t>(aligned - start));
    char* end = aligned + length;
    char* spanEnd = start + span;
    if (spanEnd > end) ::munmap(end, static_cast<size_t>(spanEnd - end));
    return aligned;
}

// A readable, writable mapping of at least `length` bytes, made of whole huge pages
// when it can be; `length` is set to what was mapped. Filling a huge page costs about
// as much as filling 50 small ones, so from a quarter of a megabyte on one is cheaper.
char* MapBuffer(size_t& length, bool hugePages, bool populate = false) {
    size_t huge = hugePages ? RoundUp(length, kHugePage) : 0;
    if (huge) {
        if (char* p = MapAligned(huge, PROT_READ | PROT_WRITE)) {
            ::madvise(p, huge, MADV_HUGEPAGE);
            length = huge;
            return p;
        }
    }
    void* m = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
    return m == MAP_FAILED ? nullptr : static_cast<char*>(m);
}

}  // namespace

std::shared_ptr<TextArena> TextArena::Reserve(size_t bytes) {
    size_t length = RoundUp(bytes ? bytes : 1, kHugePage);
    if (length == 0) return nullptr;
    char* p = MapAligned(length, PROT_READ | PROT_WRITE);
    if (!p) return nullptr;
    ::madvise(p, length, MADV_HUGEPAGE);
    std::shared_ptr<TextArena> a(new TextArena());
    a->base_ = p;
    a->length_ = length;
    return a;
}

TextArena::~TextArena() {
    if (base_) ::munmap(base_, length_);
}

std::unique_ptr<TextBuffer> TextArena::Take(size_t capacity) {
    if (capacity == 0) capacity = 1;
    // Pieces start on a cache line, so that two threads filling neighbours do not share one.
    size_t room = RoundUp(capacity, 64);
    std::unique_ptr<TextBuffer> b;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (room == 0 || room > length_ - used_) return nullptr;
        b.reset(new TextBuffer());
        b->data_ = base_ + used_;
        used_ += room;
    }
    b->capacity_ = capacity;
    b->kind_ = TextBuffer::Kind::Piece;
    b->arena_ = shared_from_this();
    return b;
}

void TextArena::GiveBack(char* end, char* pieceEnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t at = RoundUp(static_cast<size_t>(end - base_), 64);
    if (base_ + RoundUp(static_cast<size_t>(pieceEnd - base_), 64) == base_ + used_ && at < used_)
        used_ = at;
}

void TextArena::Trim() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Whole huge pages only: one cut through is split back into small pages.
    size_t keep = RoundUp(used_ ? used_ : 1, kHugePage);
    if (keep < length_) {
        ::munmap(base_ + keep, length_ - keep);
        length_ = keep;
    }
}

size_t TextArena::used() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return used_;
}

TextBuffer::~TextBuffer() {
    if (kind_ == Kind::Mapped) ::munmap(data_, capacity_);
    if (kind_ == Kind::Heap) std::free(data_);
    if (kind_ == Kind::Piece && data_) {
        // The arena is never carved again where a piece was: the whole pages inside this
        // one go back to the system now, not when the arena's last text goes (a document
        // that lets some of its texts go keeps the rest).
        const size_t page = PageSize();
        const auto from = reinterpret_cast<uintptr_t>(data_);
        const uintptr_t first = (from + page - 1) / page * page;
        const uintptr_t last = (from + capacity_) / page * page;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the pages are the piece's own
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

std::shared_ptr<const TextBuffer> TextBuffer::FromString(std::string text) {
    std::shared_ptr<TextBuffer> b(new TextBuffer());
    b->owned_ = std::move(text);
    b->data_ = b->owned_.data();
    b->size_ = b->owned_.size();
    b->capacity_ = b->owned_.capacity();
    return b;
}

std::unique_ptr<TextBuffer> TextBuffer::Allocate(size_t capacity, bool hugePages) {
    std::unique_ptr<TextBuffer> b(new TextBuffer());
    if (capacity == 0) capacity = 1;
    if (capacity >= kMapFrom) {
        size_t length = RoundUp(capacity, PageSize());
        char* p =
            length ? MapBuffer(length, hugePages) : nullptr;  // length becomes what was mapped
        if (!p) return nullptr;
        b->data_ = p;
        b->capacity_ = length;
        b->kind_ = Kind::Mapped;
        return b;
    }
    b->data_ = static_cast<char*>(std::malloc(capacity));
    if (!b->data_) return nullptr;
    b->capacity_ = capacity;
    b->kind_ = Kind::Heap;
    return b;
}

std::unique_ptr<TextBuffer> TextBuffer::AllocateWritten(size_t capacity) {
    if (capacity < kMapFrom) return Allocate(capacity, false);
    size_t length = RoundUp(capacity, PageSize());
    char* p = length ? MapBuffer(length, false, true) : nullptr;
    if (!p) return nullptr;
    std::unique_ptr<TextBuffer> b(new TextBuffer());
    b->data_ = p;
    b->capacity_ = length;
    b->kind_ = Kind::Mapped;
    return b;
}

bool TextBuffer::Grow(size_t capacity) {
    if (capacity <= capacity_) return true;
    if (kind_ == Kind::String) return false;
    if (kind_ == Kind::Piece) {
        std::unique_ptr<TextBuffer> own = Allocate(capacity);
        if (!own) return false;
        std::memcpy(own->data_, data_, capacity_);
        arena_.reset();
        data_ = own->data_;
        capacity_ = own->capacity_;
        kind_ = own->kind_;
        own->kind_ = Kind::String;  // it no longer owns the memory
        return true;
    }
    if (kind_ == Kind::Heap) {
        if (capacity < kMapFrom) {
            void* p = std::realloc(data_, capacity);
            if (!p) return false;
            data_ = static_cast<char*>(p);
            capacity_ = capacity;
            return true;
        }
        // From now on a mapping; what the heap held is less than kMapFrom bytes.
        std::unique_ptr<TextBuffer> mapped = Allocate(capacity);
        if (!mapped) return false;
        std::memcpy(mapped->data_, data_, capacity_);
        std::free(data_);
        data_ = mapped->data_;
        capacity_ = mapped->capacity_;
        kind_ = Kind::Mapped;
        mapped->kind_ = Kind::String;  // it no longer owns the mapping
        return true;
    }
    size_t length = RoundUp(capacity, kHugePage);
    if (length == 0) return false;
    // In place when the address space after the mapping is free; otherwise the pages
    // move to a new place, which for huge pages must start on a 2 MB boundary.
    void* p = ::mremap(data_, capacity_, length, 0);
    if (p == MAP_FAILED) {
        char* dest = MapAligned(length, PROT_NONE);
        if (!dest) return false;
        p = ::mremap(data_, capacity_, length, MREMAP_MAYMOVE | MREMAP_FIXED, dest);
        if (p == MAP_FAILED) {
            ::munmap(dest, length);
            return false;
        }
    }
    data_ = static_cast<char*>(p);
    capacity_ = length;
    ::madvise(data_, length, MADV_HUGEPAGE);
    return true;
}

void TextBuffer::Finish(size_t size) {
    size_ = size < capacity_ ? size : capacity_;
    if (kind_ == Kind::Piece) {
        arena_->GiveBack(data_ + size_, data_ + capacity_);
        capacity_ = size_;
    } else if (kind_ == Kind::Mapped) {
        size_t keep = RoundUp(size_ ? size_ : 1, PageSize());
        if (keep < capacity_) {
            ::munmap(data_ + keep, capacity_ - keep);
            capacity_ = keep;
        }
    } else if (kind_ == Kind::Heap && capacity_ - size_ >= 4096) {
        size_t keep = size_ ? size_ : 1;
        if (void* p = std::realloc(data_, keep)) {
            data_ = static_cast<char*>(p);
            capacity_ = keep;
        }
    }
}

}  // namespace quillet
