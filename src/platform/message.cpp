// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message.h"

// Marks a text for the translation tools (their alias of QT_TRANSLATE_NOOP) and gives
// the text itself.
#define QUILLET_MESSAGE(context, text) text

namespace quillet {

// Has to match the context given to each QUILLET_MESSAGE below. The macro drops its context
// argument, so nothing at compile time ties the two together.
const char* const kMessageContext = "Message";

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a new id without a text. The results are string literals: they live as long as the program
// and nobody frees them.
const char* MessageTemplate(MessageId id) {
    switch (id) {
        case MessageId::None:
            return "";
        case MessageId::ErrorOpening:
            return QUILLET_MESSAGE("Message", "Error opening file.");
        case MessageId::InvalidFormat:
            return QUILLET_MESSAGE("Message", "Invalid file format.");
        // Differs from the text above only by the missing full stop, which makes it a separate
        // source text for the translation tools.
        case MessageId::InvalidNodeFormat:
            return QUILLET_MESSAGE("Message", "Invalid file format");
        case MessageId::TooManyNodes:
            // The limit is written out in the text, so a change of the limit has to be made here
            // too.
            return QUILLET_MESSAGE(
                "Message",
                "This document has more than 1000000 nodes; only the first 1000000 can be "
                "shown.");
        case MessageId::TooManySubFiles:
            return QUILLET_MESSAGE(
                "Message",
                "This document has more than 10000 sub-files; the nodes of the others cannot "
                "be shown.");
        case MessageId::NodeNotFound:
            return QUILLET_MESSAGE("Message", "Node \"%1\" not found.");
        case MessageId::NotAManualName:
            return QUILLET_MESSAGE("Message",
                                   "No manual \"%1\": a manual's name holds no \"/\" and no "
                                   "\"..\".");
        case MessageId::NameNotFound:
            return QUILLET_MESSAGE("Message",
                                   "No manual, Directory entry or index entry \"%1\" was found.");
        case MessageId::ItemNotFound:
            return QUILLET_MESSAGE("Message",
                                   "No menu item, node or index entry \"%1\" in node \"%2\".");
        case MessageId::ManPageNotFound:
            return QUILLET_MESSAGE("Message", "No man page \"%1\" was found.");
        case MessageId::ManNotRunnable:
            return QUILLET_MESSAGE(
                "Message", "Man pages cannot be shown: the man program could not be run (%1).");
        case MessageId::ManTooSlow:
            return QUILLET_MESSAGE("Message", "The man page \"%1\" took too long to format.");
        case MessageId::ManTooLarge:
            return QUILLET_MESSAGE("Message", "The man page \"%1\" is too large to show.");
        case MessageId::ManNotFormatted:
            return QUILLET_MESSAGE("Message", "The man page \"%1\" could not be formatted.");
        case MessageId::ManNotFormattedWhy:
            return QUILLET_MESSAGE("Message", "The man page \"%1\" could not be formatted: %2");
        case MessageId::MandocNotRunnable:
            return QUILLET_MESSAGE(
                "Message", "Man pages cannot be shown: the mandoc program could not be run (%1).");
        case MessageId::CannotWrite:
            return QUILLET_MESSAGE("Message", "Cannot write %1: %2");
    }
    // Reached only when `id` holds a value that is none of the enumerators, such as one cast from
    // an integer.
    return "";
}

// Only `pattern` is scanned, never what was already put into `out`. "Cannot write %1: %2" with
// "a%2" and "full" gives "Cannot write a%2: full".
std::string FillArguments(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The length test keeps a "%" at the very end from reading past the text. One digit is
        // read, so "%12" is the first argument followed by "2"; "%0" and "%%" are copied as they
        // stand.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                // Moves onto the digit; the loop's own step then moves past it.
                ++i;
                continue;
            }
        }
        // A marker without an argument also lands here: its "%" is copied now and its digit on the
        // next round.
        out += c;
    }
    return out;
}

std::string MessageText(const Message& m) { return FillArguments(MessageTemplate(m.id), m.args); }

}  // namespace quillet
