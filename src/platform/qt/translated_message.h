// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's messages in the reader's language: the id's text from the installed
// translation (English when there is none), with the message's arguments.
#pragma once

#include <QString>

#include "platform/message.h"

namespace quillet {

QString TranslatedMessage(const Message& m);

}  // namespace quillet
