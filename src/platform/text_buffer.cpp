#include "platform/text_buffer.h"

#include <sys/mman.h>

namespace quillet {

namespace {
constexpr size_t kMapFrom = 256 * 1024;  // below this the heap is as quick
}

TextBuffer::~TextBuffer() {
    if (mapped_) munmap(data_, mapped_);
}

std::shared_ptr<const TextBuffer> TextBuffer::FromString(std::string text) {
    std::shared_ptr<TextBuffer> b(new TextBuffer());
    b->owned_ = std::move(text);
    b->data_ = b->owned_.data();
    b->size_ = b->capacity_ = b->owned_.size();
    return b;
}

std::unique_ptr<TextBuffer> TextBuffer::Allocate(size_t capacity) {
    std::unique_ptr<TextBuffer> b(new TextBuffer());
    if (capacity >= kMapFrom) {
        void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p != MAP_FAILED) {
            b->data_ = static_cast<char*>(p);
            b->mapped_ = b->capacity_ = capacity;
            return b;
        }
    }
    b->owned_.resize(capacity);
    b->data_ = b->owned_.data();
    b->capacity_ = capacity;
    return b;
}

}  // namespace quillet
