// SPDX-License-Identifier: GPL-3.0-or-later
// The document view as assistive technology reads it: the text as the reader sees it
// (no fillers, no hidden markup, an image as its text), the caret and the selection in
// those terms, and each link a child of role Link with its label and target. Qt's own
// interface for a text edit would hand over the widget's characters, fillers and all.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace quillet {

// The factory Qt asks for the interface of a RichTextView; installed once by the view.
QAccessibleInterface* DocumentViewAccessible(const QString& className, QObject* object);

}  // namespace quillet
