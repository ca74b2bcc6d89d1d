// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's colours: Light, Dark, or the desktop's palette, each with every colour the
// document view draws at a contrast of at least 4.5:1 against what it is drawn on (the
// WCAG 2.1 formula), link and mark colours adjusted until they reach it.
#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/document_view.h"

namespace quillet {

enum class ThemeName { Light, Dark, Desktop };

// The settings' word for a theme ("light", "dark", "desktop"), and back.
const char* ThemeKey(ThemeName name);
std::optional<ThemeName> ThemeFromKey(const std::string& key);

constexpr double kLeastContrast = 4.5;

// The WCAG 2.1 contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// `ink` moved the least way toward black (on light backgrounds) or white (on dark ones)
// for it to have `ratio` against every background given.
QColor Reaching(const QColor& ink, std::initializer_list<QColor> backgrounds,
                double ratio = kLeastContrast);

// The colours of the document view and of the Library's marks on a palette.
struct ViewColors {
    QColor text, base;
    QColor menuLink, noteLink, addressLink;
    QColor lineMark;  // behind the line an index entry's "(line N)" names
    QColor wordMark;  // behind the words a search found
    QColor selection, selectionText;
    QColor focus;  // the frame a widget with the keyboard focus draws over its page
    QColor Link(LinkKind kind) const;
};
ViewColors ColorsFor(const QPalette& palette);

// The palette of a theme; Desktop is `desktop` with a selection made readable.
QPalette ThemePalette(ThemeName name, const QPalette& desktop);
// The palette with its selection colour adjusted to reach the contrast with its text.
QPalette Readable(QPalette palette);

}  // namespace quillet
