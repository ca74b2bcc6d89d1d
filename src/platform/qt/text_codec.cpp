// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/text_codec.h"

#include "lib/characters.h"

namespace quillet {

// Carries text between document bytes and Qt strings through the library's converters: decoding
// arrives as UTF-16, encoding hands over UTF-8 with its explicit length, so embedded NULs survive
// the copy.
QString DecodeText(const std::string& bytes, const std::string& coding) {
    return QString::fromStdU16String(DecodeCharacters(bytes, coding, false));
}

std::string EncodeText(const QString& text, const std::string& coding) {
    QByteArray utf8 = text.toUtf8();
    return EncodeCharacters(std::string(utf8.constData(), static_cast<size_t>(utf8.size())),
                            coding);
}

}  // namespace quillet
