// SPDX-License-Identifier: GPL-3.0-or-later
// A table of slots that grows with what is written into it, each slot an empty T until
// it is first written. Slots never move once made, so references to them stay valid
// while the table grows; a read beyond the slots made gives an empty T.
#pragma once

#include <cstddef>
#include <deque>

namespace quillet {

template <typename T>
class GrowingTable {
  public:
    // A slot to write: it and those before it are made, once.
    T& operator[](size_t k) {
        if (k >= slots_.size()) slots_.resize(k + 1);
        return slots_[k];
    }
    // A slot to read: one never written reads as an empty T.
    const T& operator[](size_t k) const { return k < slots_.size() ? slots_[k] : Empty(); }

    size_t made() const { return slots_.size(); }
    void clear() { slots_.clear(); }

  private:
    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    std::deque<T> slots_;
};

}  // namespace quillet
