// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/plain_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace quillet {

void ShowPlain(QLabel* label) { label->setTextFormat(Qt::PlainText); }

void ShowPlain(QMessageBox* box) { box->setTextFormat(Qt::PlainText); }

QString PlainToolTip(const QString& text) {
    // The conversion would put paragraph tags even around an empty text.
    if (text.isEmpty()) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainTitle(const QString& text) {
    QString out = text;
    // Qt shows a doubled "[*][*]" as one literal "[*]", so each mark in the text is written twice.
    out.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return out;
}

}  // namespace quillet
