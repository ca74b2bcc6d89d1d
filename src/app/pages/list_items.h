// SPDX-License-Identifier: GPL-3.0-or-later
// List and tree entries that keep the document's bytes beside the text they show.
#pragma once

#include <QListWidget>
#include <QVariant>
#include <string>
#include <vector>

namespace quillet {

constexpr int kBytesRole = Qt::UserRole;  // the entry's bytes (a name or a word)

inline QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromBytes(const QVariant& v) {
    QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Fills a list with entries already in the list's order.
void FillList(QListWidget* list, const std::vector<std::string>& bytes,
              const std::vector<QString>& shown);

}  // namespace quillet
