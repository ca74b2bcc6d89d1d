// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands: each is one action (menu item, toolbar button and keys), reached
// by its enumerator; the action's object name is the menu item's name ("mnuBack").
#pragma once

#include <cstddef>

namespace quillet {

enum class Command {
    Open,
    ChangeDir,
    Prefs,
    Quit,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    FindInNode,
    CopyLinkAddress,
    Back,
    Forward,
    Directory,
    Previous,
    Next,
    Up,
    Jump,
    Library,
    Top,
    NextInOrder,
    PrevInOrder,
    FirstNode,
    LastNode,
    MenuEntry,
    CrossRef,
    IndexLookup,
    NextIndexMatch,
    Search,
    SearchCase,
    SearchNext,
    SearchPrevious,
    SearchRegex,
    IsearchForward,
    IsearchBackward,
    RunByName,
    Page1,
    Page2,
    Page3,
    Page4,
    Page5,
    NextPage,
    PrevPage,
    Reflow,
    HideReferences,
    ZoomIn,
    ZoomOut,
    ZoomNormal,
    ThemeLight,
    ThemeDark,
    ThemeDesktop,
    OpenPlain,
    Asc,
    CharNum,
    Keys,
    About,
    NewTab,
    CloseTab,
    NextDocument,
    PrevDocument,
    OpenInNewTab,
    CopyPlaceLink,
    CopyNodeName,
    History,
    AddBookmark,
    Bookmarks,
};

// One past the last command: the size of a table indexed by commands.
constexpr size_t kCommandCount = static_cast<size_t>(Command::Bookmarks) + 1;

constexpr size_t CommandIndex(Command c) { return static_cast<size_t>(c); }

// The action's object name, as the menu item is named.
const char* CommandName(Command c);

}  // namespace quillet
