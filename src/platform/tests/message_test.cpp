// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(Message, ArgumentsAreFilledInOnePass) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"Node \"%1\" not found.", {"Top"}, "Node \"Top\" not found."},
        // An argument that looks like a marker is not filled in again.
        {"\"%1\" in \"%2\".", {"%2", "x"}, "\"%2\" in \"x\"."},
        {"%2 before %1", {"a", "b"}, "b before a"},
        // Markers without an argument, and what is no marker, stay as written.
        {"%1 and %3", {"a"}, "a and %3"},
        {"100% sure, %0, %", {"a"}, "100% sure, %0, %"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillArguments(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(Message, EveryIdHasItsEnglishText) {
    EXPECT_EQ(MessageText({MessageId::ItemNotFound, {"Sorting", "Top"}}),
              "No menu item, node or index entry \"Sorting\" in node \"Top\".");
    EXPECT_EQ(MessageText({MessageId::InvalidNodeFormat, {}}), "Invalid file format");
    EXPECT_EQ(MessageText({}), "");
    for (int i = static_cast<int>(MessageId::ErrorOpening);
         i <= static_cast<int>(MessageId::CannotWrite); ++i)
        EXPECT_STRNE(MessageTemplate(static_cast<MessageId>(i)), "") << i;
}

}  // namespace
}  // namespace quillet
