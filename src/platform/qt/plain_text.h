// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that come from files, names and arguments, shown exactly as they are. Qt guesses
// rich text where it is left to (labels, message boxes, tooltips): a node named "<b>x"
// would come out bold, and one holding <img src=PATH> would have Qt open PATH itself,
// past every check the reader makes on the files it reads.
#pragma once

#include <QString>

class QLabel;
class QMessageBox;

namespace quillet {

// The label shows its text as plain text whatever the text looks like.
void ShowPlain(QLabel* label);
// The same for a message box's text.
void ShowPlain(QMessageBox* box);
// A tooltip Qt shows as it is: rich text holding the text escaped (a tooltip has no
// text format of its own, Qt guesses one). Empty stays empty (no tooltip).
QString PlainToolTip(const QString& text);
// A window title shown as it is: "[*]" is Qt's mark of an unsaved window, which the
// title would otherwise lose.
QString PlainTitle(const QString& text);

}  // namespace quillet
