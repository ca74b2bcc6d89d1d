// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quillet {

namespace {

// Builds the key table on first use and looks key presses up in it. Entries come in two kinds: a
// typed one has its character in `text` and key code 0, a pressed one has a key code with
// modifiers and an empty `text`. FindViewKey tries codes first and falls back to FindTypedKey for
// the character; in both the first match in table order wins. The descriptions are translated
// while the table is built, so translators have to be installed before the first lookup.
ViewKey Typed(const char* text, Command c, const char* what = "") {
    ViewKey k;
    k.text = QString::fromLatin1(text);
    k.shown = k.text;
    k.command = c;
    k.what = QCoreApplication::translate("quillet::ViewKeys", what);
    return k;
}

// Command::Keys is a filler here, the same as the field's default; the action set afterwards
// decides what the key does.
ViewKey Typed(const char* text, ViewAction a, const char* what) {
    ViewKey k = Typed(text, Command::Keys, what);
    k.action = a;
    return k;
}

// Leaves `text` empty, which keeps the entry out of FindTypedKey. The modifiers must match
// exactly, so Space and Shift+Space are separate entries with opposite actions.
ViewKey Pressed(int key, int modifiers, const char* shown, ViewAction a, const char* what) {
    ViewKey k;
    k.key = key;
    k.modifiers = modifiers;
    k.shown = QString::fromLatin1(shown);
    k.action = a;
    k.what = QCoreApplication::translate("quillet::ViewKeys", what);
    return k;
}

// The order of the entries is the order of the keys page, and it also settles which entry a lookup
// finds first.
std::vector<ViewKey> MakeKeys() {
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    // QT_TRANSLATE_NOOP marks the literal for extraction and returns it untranslated; the lookup
    // happens in Pressed and Typed, whose context string must stay the same as the one here. Texts
    // used by several entries get a variable so that their wording cannot drift apart.
    const char* pageOn =
        QT_TRANSLATE_NOOP("quillet::ViewKeys", "a page on; at the end of a node, the next node");
    const char* pageBack = QT_TRANSLATE_NOOP("quillet::ViewKeys",
                                             "a page back; at the top of a node, the node before");
    const char* menuItem =
        QT_TRANSLATE_NOOP("quillet::ViewKeys", "the menu's first ... ninth item; 0 its last item");
    std::vector<ViewKey> keys = {
        Pressed(Qt::Key_Space, none, "Space", ViewAction::PageForward, pageOn),
        Pressed(Qt::Key_PageDown, none, "PageDown", ViewAction::PageForward, pageOn),
        Pressed(Qt::Key_V, ctrl, "Ctrl+V", ViewAction::PageForward, pageOn),
        Pressed(Qt::Key_Backspace, none, "Backspace", ViewAction::PageBack, pageBack),
        Pressed(Qt::Key_PageUp, none, "PageUp", ViewAction::PageBack, pageBack),
        Pressed(Qt::Key_Space, shift, "Shift+Space", ViewAction::PageBack, pageBack),
        Pressed(Qt::Key_N, ctrl, "Ctrl+N", ViewAction::LineDown,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "a line down")),
        Pressed(Qt::Key_P, ctrl, "Ctrl+P", ViewAction::LineUp,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "a line up")),
        Pressed(Qt::Key_Home, none, "Home", ViewAction::NodeStart,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "the start of this node")),
        Typed("b", ViewAction::NodeStart,
              QT_TRANSLATE_NOOP("quillet::ViewKeys", "the start of this node")),
        Pressed(Qt::Key_End, none, "End", ViewAction::NodeEnd,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "the end of this node")),
        Typed("e", ViewAction::NodeEnd,
              QT_TRANSLATE_NOOP("quillet::ViewKeys", "the end of this node")),
        Pressed(Qt::Key_Tab, none, "Tab", ViewAction::NextLink,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "the next link")),
        Pressed(Qt::Key_Tab, shift, "Shift+Tab", ViewAction::PrevLink,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "the previous link")),
        Pressed(Qt::Key_Backtab, shift, "Shift+Tab", ViewAction::PrevLink,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "the previous link")),
        Pressed(Qt::Key_Backtab, none, "Shift+Tab", ViewAction::PrevLink,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "the previous link")),
        Pressed(Qt::Key_Return, none, "Enter", ViewAction::FollowLink,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "follow the link")),
        Pressed(Qt::Key_Enter, none, "Enter", ViewAction::FollowLink,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "follow the link")),
        Pressed(Qt::Key_Return, ctrl, "Ctrl+Enter", ViewAction::LinkInNewTab,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "open the link in a new tab")),
        Pressed(Qt::Key_Enter, ctrl, "Ctrl+Enter", ViewAction::LinkInNewTab,
                QT_TRANSLATE_NOOP("quillet::ViewKeys", "open the link in a new tab")),
    };
    // The digits run 1 to 9 and then 0, as the description names them. Text and item are set after
    // the call because Typed takes a literal: 3 gives text "3" and item 3, while 0 gives text "0"
    // and item 0, which stands for the last item.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        ViewKey k = Typed("", ViewAction::MenuItem, menuItem);
        k.text = QString::number(n);
        k.shown = k.text;
        k.item = n;
        keys.push_back(k);
    }
    // Letters are matched with their case, so "h" and "H" each need a row, and "r" here is a
    // different key from "R" below.
    const struct {
        const char* text;
        Command command;
    } commands[] = {
        {"n", Command::Next},           {"p", Command::Previous},    {"u", Command::Up},
        {"]", Command::NextInOrder},    {"[", Command::PrevInOrder}, {"t", Command::Top},
        {"<", Command::FirstNode},      {">", Command::LastNode},    {"d", Command::Directory},
        {"l", Command::Back},           {"r", Command::Forward},     {"g", Command::Jump},
        {"m", Command::MenuEntry},      {"f", Command::CrossRef},    {"i", Command::IndexLookup},
        {",", Command::NextIndexMatch}, {"q", Command::Quit},        {"?", Command::Keys},
        {"h", Command::Keys},           {"H", Command::Keys},        {"c", Command::CopyNodeName},
    };
    // No description is passed, so the keys page falls back on the command's own caption.
    for (const auto& c : commands) keys.push_back(Typed(c.text, c.command));
    // The searches' own words: their menu items' captions say less.
    const char* search = QT_TRANSLATE_NOOP(
        "quillet::ViewKeys", "search the manual from the caret on (a regular expression)");
    keys.push_back(Typed("s", Command::Search, search));
    keys.push_back(Typed("/", Command::Search, search));
    keys.push_back(Typed("S", Command::SearchCase,
                         QT_TRANSLATE_NOOP("quillet::ViewKeys", "the same, letter case counting")));
    keys.push_back(
        Typed("}", Command::SearchNext,
              QT_TRANSLATE_NOOP("quillet::ViewKeys", "the next match of the last search")));
    keys.push_back(
        Typed("{", Command::SearchPrevious,
              QT_TRANSLATE_NOOP("quillet::ViewKeys", "the previous match of the last search")));
    keys.push_back(Typed("R", Command::SearchRegex,
                         QT_TRANSLATE_NOOP("quillet::ViewKeys",
                                           "regular expressions or literal texts in searches")));
    return keys;
}

}  // namespace

// A function-local static is built once, on the first call, even with several threads. The vector
// is const and does not grow, so the entry pointers handed out by the two Find functions stay
// valid until the program ends.
const std::vector<ViewKey>& ViewKeys() {
    static const std::vector<ViewKey> keys = MakeKeys();
    return keys;
}

const ViewKey* FindTypedKey(const QString& text) {
    // A bare modifier key gives an empty text. Compared as it is, that would equal the empty text
    // of the key-code entries, the first being Space.
    if (text.isEmpty()) return nullptr;
    for (const ViewKey& k : ViewKeys()) {
        if (!k.text.isEmpty() && k.text == text) return &k;
    }
    return nullptr;
}

const ViewKey* FindViewKey(const QKeyEvent& event) {
    // The keypad's Enter and digits are the same keys as the main block's.
    const int mods = static_cast<int>(event.modifiers() & ~Qt::KeypadModifier);
    // Codes go before characters. Ctrl+N matches its code and moves a line down; a plain n has no
    // code entry, passes the modifier test below and is found by its text as Command::Next. Ctrl+B
    // matches no code and stops at that test. The check for 0 matters because typed entries carry
    // code 0 and no modifiers: an event without a key code would otherwise match the first of
    // them, "b".
    for (const ViewKey& k : ViewKeys()) {
        if (k.key != 0 && k.key == event.key() && k.modifiers == mods) return &k;
    }
    // A typed character counts with Shift (which made it) but never with Ctrl or Alt.
    if (mods & ~static_cast<int>(Qt::ShiftModifier)) return nullptr;
    // The event's text is what the keyboard layout produced, so "]" or "?" is found whichever keys
    // make it.
    return FindTypedKey(event.text());
}

}  // namespace quillet
