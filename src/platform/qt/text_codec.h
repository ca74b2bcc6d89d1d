// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of Info files in Qt's strings: decoded as the document view decodes them.
#pragma once

#include <QString>
#include <string>

namespace quillet {

// Decoded characters without fillers (labels, captions, lists, the clipboard).
QString DecodeText(const std::string& bytes, const std::string& coding = std::string());
// A typed text as the document's bytes.
std::string EncodeText(const QString& text, const std::string& coding = std::string());

}  // namespace quillet
