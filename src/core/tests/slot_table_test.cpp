// SPDX-License-Identifier: GPL-3.0-or-later
// The node and history tables: slots read empty until written, stay where they are
// while later ones are made, and a copy is a table of its own.
#include "core/slot_table.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(SlotTable, EmptyUntilWrittenAndSlotsNeverMove) {
    SlotTable<std::string, 3001> t;
    const SlotTable<std::string, 3001>& read = t;
    EXPECT_EQ(read[3000], "");
    std::string& first = t[0];
    first = "Top";
    const std::string* where = &first;
    for (size_t k = 1; k < t.size(); ++k) t[k] = "node " + std::to_string(k);
    EXPECT_EQ(where, &t[0]);
    EXPECT_EQ(first, "Top");
    EXPECT_EQ(read[3000], "node 3000");

    SlotTable<std::string, 3001> copy = t;
    copy[0] = "Other";
    const std::string* copied = &copy[1];
    copy[2999] = "moved on";
    EXPECT_EQ(copied, &copy[1]);
    EXPECT_EQ(t[0], "Top");
    // Moving a stretch, as the history does when it is full.
    std::move(t.begin() + 2, t.end(), t.begin() + 1);
    EXPECT_EQ(t[1], "node 2");
    EXPECT_EQ(t[2999], "node 3000");
}

}  // namespace
}  // namespace quillet
