// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/find_in_node.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace quillet {
namespace {

TEST(FindInNode, WalksForwardWithoutWrapping) {
    MemoryDocumentView v;
    v.Show("Info is here, INFO there, and info at the end.", ShownText{});
    std::vector<int32_t> found;
    for (int press = 0; press < 4; ++press) {
        FindNext(v, "Info", false);
        found.push_back(v.SelStart());
    }
    EXPECT_EQ(found, (std::vector<int32_t>{0, 14, 30, 30}));  // the fourth press changes nothing
    EXPECT_EQ(v.SelLength(), 4);
    v.SetSelStart(0);
    FindNext(v, "info", true);
    EXPECT_EQ(v.SelStart(), 30);
    int focus = v.focusCount_;
    FindNext(v, "", false);
    EXPECT_EQ(v.focusCount_, focus);  // an empty text does nothing, not even the focus
}

}  // namespace
}  // namespace quillet
