// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlite_guarded_memory.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_GUARDED_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_GUARDED_ASAN 1
#endif

#ifdef QUILLET_GUARDED_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

// glibc's own allocator, beneath ASan's interceptors.
extern "C" void* __libc_malloc(size_t);
extern "C" void __libc_free(void*);

namespace quillet {
namespace {

// Each block: a poisoned head holding the block's size, the bytes SQLite asked for, a
// poisoned guard (with the bytes up to the next multiple of 8).
constexpr size_t kHead = 16;
constexpr size_t kGuard = 16;
// Freed blocks stay poisoned, and are not given back, until this many bytes or blocks
// are held.
constexpr size_t kHeldBytes = 8u << 20;
constexpr size_t kHeldBlocks = 4096;

size_t Rounded(size_t n) { return (n + 7) & ~size_t(7); }

// The head is poisoned, so it is read past ASan's checks.
__attribute__((no_sanitize("address"))) size_t SizeOf(const void* p) {
    size_t size;
    std::memcpy(&size, static_cast<const char*>(p) - kHead, sizeof size);
    return size;
}

struct Held {
    std::mutex mutex;
    std::deque<std::pair<char*, size_t>> blocks;  // with their sizes: their heads are cold
    size_t bytes = 0;
};

Held& TheHeld() {
    static Held* held = new Held;  // never destroyed: SQLite may free at exit
    return *held;
}

void* Allocate(int n) {
    if (n <= 0) return nullptr;
    size_t size = static_cast<size_t>(n);
    size_t span = kHead + Rounded(size) + kGuard;
    char* base = static_cast<char*>(__libc_malloc(span));
    if (!base) return nullptr;
    char* p = base + kHead;
    ASAN_UNPOISON_MEMORY_REGION(base, kHead);
    std::memcpy(base, &size, sizeof size);
    // Poisoned but for the bytes asked for, to the byte.
    ASAN_POISON_MEMORY_REGION(base, span);
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    return p;
}

void Free(void* p) {
    if (!p) return;
    size_t size = SizeOf(p);
    ASAN_POISON_MEMORY_REGION(p, size);
    Held& held = TheHeld();
    std::lock_guard<std::mutex> lock(held.mutex);
    held.blocks.emplace_back(static_cast<char*>(p), size);
    held.bytes += size;
    while (held.bytes > kHeldBytes || held.blocks.size() > kHeldBlocks) {
        auto [old, oldSize] = held.blocks.front();
        held.blocks.pop_front();
        held.bytes -= oldSize;
        __libc_free(old - kHead);
    }
}

int Size(void* p) { return p ? static_cast<int>(SizeOf(p)) : 0; }

void* Reallocate(void* p, int n) {
    void* q = Allocate(n);
    if (q && p) {
        std::memcpy(q, p, std::min(SizeOf(p), SizeOf(q)));
        Free(p);
    }
    return q;
}

int Roundup(int n) { return n; }  // a block has the bytes asked for, no more
int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

}  // namespace

void UseGuardedSqliteMemory() {
    static sqlite3_mem_methods methods{Allocate, Free, Reallocate, Size,
                                       Roundup,  Init, Shutdown,   nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) std::abort();
}

void OpenedUnchecked(const std::function<void()>& set_up) {
    __lsan_disable();
    set_up();
    __lsan_enable();
}

}  // namespace quillet

#else

namespace quillet {
void UseGuardedSqliteMemory() {}
void OpenedUnchecked(const std::function<void()>& set_up) { set_up(); }
}  // namespace quillet

#endif
