// Bytes of Info files on screen: decoded by the document's coding, else as UTF-8 when
// valid, else as ISO-8859-1.
#pragma once

#include <QString>
#include <string>

namespace quillet {

// One UTF-16 unit per byte: a character of several bytes sits in the slot of its first
// byte and the others hold zero-width fillers; a carriage return is a filler too.
QString DisplayText(const std::string& bytes, const std::string& coding);
// The filler character of DisplayText.
constexpr char16_t kFiller = u'\u200B';
// Decoded characters without fillers (labels, captions, the clipboard).
QString DecodeText(const std::string& bytes, const std::string& coding = std::string());
// A typed text as the document's bytes.
std::string EncodeText(const QString& text, const std::string& coding = std::string());

bool IsValidUtf8(const std::string& bytes);

}  // namespace quillet
