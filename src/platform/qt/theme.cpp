// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/theme.h"

#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <memory>

namespace quillet {

namespace {

// Turns a theme choice into a Qt palette, and a palette into the document view's colours, shifting
// colours until they can be read against each other. Measuring goes from channel to luminance to
// ContrastRatio, and Reaching steps a colour toward black or white until Least accepts it.
// ColorsFor depends on its order: text is settled against the base, the marks against that text,
// then the links against the base and both marks. No state is kept between calls.
double Channel(int value) {
    double c = value / 255.0;
    // Undoes the sRGB curve: channel 128 is 0.502 of the range but only about 0.216 of full light.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    QColor rgb = c.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) +
           0.0722 * Channel(rgb.blue());
}

bool IsDark(const QColor& c) { return Luminance(c) < 0.18; }

QColor Mix(const QColor& a, const QColor& b, double t) {
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    QColor ra = a.toRgb(), rb = b.toRgb();
    return QColor(mix(ra.red(), rb.red()), mix(ra.green(), rb.green()), mix(ra.blue(), rb.blue()));
}

double Least(const QColor& ink, std::initializer_list<QColor> backgrounds) {
    // 21 is the largest ratio there is (1.05 / 0.05), so an empty list counts as fully readable.
    double least = 21;
    for (const QColor& b : backgrounds) least = std::min(least, ContrastRatio(ink, b));
    return least;
}

// A mark drawn behind text: `mark` moved toward the page's own lightness until the
// text reaches the contrast on it.
QColor MarkBehind(const QColor& mark, const QColor& text) { return Reaching(mark, {text}); }

// The colours links start from: today's pure blue, red and green on a light page, their
// lighter kin on a dark one.
struct Starting {
    // StartingFor fills these by position, so a new order here must be followed in both of its
    // lists.
    QColor menu, note, address, lineMark, wordMark;
};
Starting StartingFor(bool dark) {
    if (dark)
        return {QColor(130, 170, 255), QColor(255, 130, 130), QColor(110, 210, 110),
                QColor(74, 62, 10), QColor(110, 84, 0)};
    return {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0), QColor(255, 240, 160),
            QColor(255, 214, 102)};
}

QPalette LightPalette() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    // The factory returns null when the style is not available; a palette derived from a light
    // grey button then stands in.
    QPalette p = fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

QPalette DarkPalette() {
    const QColor window(45, 45, 45), base(30, 30, 30), text(222, 222, 222);
    const QColor disabled(128, 128, 128);
    QPalette p(QColor(60, 60, 60), window);  // button, window: the rest derived
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, off ? disabled : text);
        // A disabled field takes the window's colour, so it no longer stands out as a place to
        // type.
        p.setColor(group, QPalette::Base, off ? window : base);
        p.setColor(group, QPalette::AlternateBase, QColor(38, 38, 38));
        p.setColor(group, QPalette::Text, off ? disabled : text);
        p.setColor(group, QPalette::Button, QColor(60, 60, 60));
        p.setColor(group, QPalette::ButtonText, off ? disabled : text);
        p.setColor(group, QPalette::BrightText, QColor(255, 120, 120));
        p.setColor(group, QPalette::ToolTipBase, QColor(60, 60, 60));
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, QColor(150, 150, 150));
        p.setColor(group, QPalette::Highlight, off ? QColor(70, 70, 70) : QColor(38, 79, 120));
        p.setColor(group, QPalette::HighlightedText, off ? disabled : Qt::white);
        p.setColor(group, QPalette::Link, QColor(130, 170, 255));
        p.setColor(group, QPalette::LinkVisited, QColor(190, 150, 255));
        p.setColor(group, QPalette::Light, QColor(75, 75, 75));
        p.setColor(group, QPalette::Midlight, QColor(62, 62, 62));
        p.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        p.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return p;
}

}  // namespace

const char* ThemeKey(ThemeName name) {
    switch (name) {
        case ThemeName::Light:
            return "light";
        case ThemeName::Dark:
            return "dark";
        case ThemeName::Desktop:
            return "desktop";
    }
    return "desktop";
}

std::optional<ThemeName> ThemeFromKey(const std::string& key) {
    // Looks the key up through ThemeKey, so the words are spelled in one place; the match is
    // exact, and an unknown word gives nullopt.
    for (ThemeName n : {ThemeName::Light, ThemeName::Dark, ThemeName::Desktop})
        if (key == ThemeKey(n)) return n;
    return std::nullopt;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the ratio
    // is at least 1.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// Tries the ink itself, then up to 100 equal steps toward the end colour, and returns the first
// that passes. Pure red on white has a ratio of 4.0; the sixth step, (240, 0, 0), has 4.46, and
// the seventh, (237, 0, 0), has 4.56 and is returned.
QColor Reaching(const QColor& ink, std::initializer_list<QColor> backgrounds, double ratio) {
    if (Least(ink, backgrounds) >= ratio) return ink.toRgb();
    // Away from the backgrounds' side: toward black over light ones, white over dark.
    bool light = false;
    for (const QColor& b : backgrounds) light = light || !IsDark(b);
    const QColor end = light ? QColor(0, 0, 0) : QColor(255, 255, 255);
    for (int step = 1; step <= 100; ++step) {
        QColor c = Mix(ink, end, step / 100.0);
        if (Least(c, backgrounds) >= ratio) return c;
    }
    // One light background is enough to choose black, so with dark ones in the same list, or a
    // higher ratio, even the end colour may fall short; it is returned all the same.
    return end;
}

QColor ViewColors::Link(LinkKind kind) const {
    switch (kind) {
        case LinkKind::Menu:
            return menuLink;
        case LinkKind::Note:
        case LinkKind::Footnote:
            return noteLink;
        case LinkKind::Address:
            return addressLink;
    }
    return text;
}

ViewColors ColorsFor(const QPalette& palette) {
    ViewColors c;
    c.base = palette.color(QPalette::Active, QPalette::Base);
    c.text = Reaching(palette.color(QPalette::Active, QPalette::Text), {c.base});
    // Chosen by the page's colour and not by the theme's name, so a dark desktop palette gets the
    // lighter links too.
    Starting s = StartingFor(IsDark(c.base));
    c.lineMark = MarkBehind(s.lineMark, c.text);
    c.wordMark = MarkBehind(s.wordMark, c.text);
    // A link also lies on a marked line or word: it reaches the contrast on each.
    c.menuLink = Reaching(s.menu, {c.base, c.lineMark, c.wordMark});
    c.noteLink = Reaching(s.note, {c.base, c.lineMark, c.wordMark});
    c.addressLink = Reaching(s.address, {c.base, c.lineMark, c.wordMark});
    c.selectionText = palette.color(QPalette::Active, QPalette::HighlightedText);
    // The roles are swapped here: the text stays and the colour behind it moves. White selection
    // text counts as a light background, so the highlight is darkened.
    c.selection = Reaching(palette.color(QPalette::Active, QPalette::Highlight), {c.selectionText});
    c.focus = Reaching(palette.color(QPalette::Active, QPalette::Highlight), {c.base});
    return c;
}

QPalette Readable(QPalette palette) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        QColor text = palette.color(group, QPalette::HighlightedText);
        palette.setColor(group, QPalette::Highlight,
                         Reaching(palette.color(group, QPalette::Highlight), {text}));
    }
    return palette;
}

QPalette ThemePalette(ThemeName name, const QPalette& desktop) {
    switch (name) {
        case ThemeName::Light:
            return Readable(LightPalette());
        case ThemeName::Dark:
            return Readable(DarkPalette());
        case ThemeName::Desktop:
            break;
    }
    return Readable(desktop);
}

}  // namespace quillet
