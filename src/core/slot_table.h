// SPDX-License-Identifier: GPL-3.0-or-later
// A table of a fixed number of slots, each an empty T until it is first written. The
// memory for all of them is set aside at the first write but filled only as far as the
// slots used: a document of forty nodes does not build, nor touch, three thousand.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace quillet {

template <typename T, size_t N>
class SlotTable {
  public:
    SlotTable() = default;
    SlotTable(const SlotTable& other) { *this = other; }
    SlotTable& operator=(const SlotTable& other) {
        if (this != &other) {
            slots_.clear();
            if (!other.slots_.empty()) slots_.reserve(N);
            slots_.assign(other.slots_.begin(), other.slots_.end());
        }
        return *this;
    }
    SlotTable(SlotTable&&) noexcept = default;
    SlotTable& operator=(SlotTable&&) noexcept = default;

    static constexpr size_t size() { return N; }

    // A slot to write: it and those before it are made, once. References stay valid,
    // since the slots never move.
    T& operator[](size_t k) {
        assert(k < N);
        if (k >= slots_.size()) Fill(k + 1);
        return slots_[k];
    }
    // A slot to read: one never written reads as an empty T.
    const T& operator[](size_t k) const {
        assert(k < N);
        return k < slots_.size() ? slots_[k] : Empty();
    }

    // All slots, made: for moving a stretch of them at once.
    T* begin() {
        Fill(N);
        return slots_.data();
    }
    T* end() {
        Fill(N);
        return slots_.data() + N;
    }

  private:
    void Fill(size_t n) {
        if (slots_.capacity() < N) slots_.reserve(N);
        if (n > slots_.size()) slots_.resize(n);
    }
    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    std::vector<T> slots_;
};

}  // namespace quillet
