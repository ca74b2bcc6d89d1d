// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/page_host.h"

#include "platform/qt/text_codec.h"

namespace quillet {

// Decodes with the coding of the engine's current document, looked up per call.
QString PageHost::Shown(const std::string& bytes) {
    return DecodeText(bytes, engine().doc->Coding);
}

}  // namespace quillet
