// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/translated_message.h"

#include <QCoreApplication>

#include "platform/qt/text_codec.h"

namespace quillet {

QString TranslatedMessage(const Message& m) {
    const QString pattern = QCoreApplication::translate(kMessageContext, MessageTemplate(m.id));
    // Filled in as the engine fills in its English text, one pass, so that a node named
    // "%2" stays "%2"; the arguments are bytes, decoded as names are everywhere else.
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1].unicode() - '1');
            if (n < m.args.size()) {
                out += DecodeText(m.args[n]);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace quillet
