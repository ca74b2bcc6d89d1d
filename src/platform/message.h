// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine tells the reader, as a message id with its arguments: a front end
// shows the English text (MessageText) or looks the id's text up in a translation and
// fills in the same arguments.
#pragma once

#include <string>
#include <vector>

namespace quillet {

enum class MessageId {
    None,  // nothing to tell
    ErrorOpening,
    InvalidFormat,
    InvalidNodeFormat,
    TooManyNodes,
    TooManySubFiles,
    NodeNotFound,        // node
    NotAManualName,      // manual
    NameNotFound,        // name
    ItemNotFound,        // item, node
    ManPageNotFound,     // page
    ManNotRunnable,      // why
    ManTooSlow,          // page
    ManTooLarge,         // page
    ManNotFormatted,     // page
    ManNotFormattedWhy,  // page, why
    MandocNotRunnable,   // why
    CannotWrite,         // file, why
};

struct Message {
    MessageId id = MessageId::None;
    std::vector<std::string> args;  // bytes, as the engine holds names

    bool empty() const { return id == MessageId::None; }
    bool operator==(const Message& o) const { return id == o.id && args == o.args; }
};

// The context under which translations hold the messages' texts.
extern const char* const kMessageContext;

// The English text of `id`, with "%1", "%2" ... where its arguments go.
const char* MessageTemplate(MessageId id);

// `pattern` with each "%N" (N from 1 to 9) replaced by args[N-1], in one pass, so that an
// argument holding "%2" stays as it is; a marker without an argument stays too.
std::string FillArguments(const std::string& pattern, const std::vector<std::string>& args);

// The English text of `m`.
std::string MessageText(const Message& m);

}  // namespace quillet
