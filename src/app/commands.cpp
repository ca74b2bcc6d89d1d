// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

namespace quillet {

// Turns a command into its action's object name through one switch over the enumerator, so
// reordering the enum leaves the names unchanged. The names are fixed strings and not derived from
// the enumerators: ChangeDir gives "mnuCD" and Directory gives "mnuDirNode". The pointers refer to
// string literals, so a caller may keep them for the life of the program and must not free them.
// No state is read or changed.
const char* CommandName(Command c) {
    switch (c) {
        case Command::Open:
            return "mnuOpen";
        case Command::ChangeDir:
            return "mnuCD";
        case Command::Prefs:
            return "mnuPrefs";
        case Command::Quit:
            return "mnuQuit";
        case Command::Cut:
            return "mnuCut";
        case Command::Copy:
            return "mnuCopy";
        case Command::Paste:
            return "mnuPaste";
        case Command::Delete:
            return "mnuDelete";
        case Command::SelectAll:
            return "mnuSelectAll";
        case Command::FindInNode:
            return "mnuFind";
        case Command::CopyLinkAddress:
            return "mnuCopyLink";
        case Command::Back:
            return "mnuBack";
        case Command::Forward:
            return "mnuForward";
        case Command::Directory:
            return "mnuDirNode";
        case Command::Previous:
            return "mnuPrevious";
        case Command::Next:
            return "mnuNext";
        case Command::Up:
            return "mnuUp";
        case Command::Jump:
            return "mnuJump";
        case Command::Library:
            return "mnuLibrary";
        case Command::Top:
            return "mnuTop";
        case Command::NextInOrder:
            return "mnuNextInOrder";
        case Command::PrevInOrder:
            return "mnuPrevInOrder";
        case Command::FirstNode:
            return "mnuFirstNode";
        case Command::LastNode:
            return "mnuLastNode";
        case Command::MenuEntry:
            return "mnuMenuEntry";
        case Command::CrossRef:
            return "mnuCrossRef";
        case Command::IndexLookup:
            return "mnuIndexLookup";
        case Command::NextIndexMatch:
            return "mnuNextIndexMatch";
        case Command::Search:
            return "mnuSearch";
        // From here the spelling follows a second pattern: pages are called tabs and take the
        // prefix cmd, so Page1 gives "cmdTab1" and NextPage gives "cmdNextTab". NewTab and
        // CloseTab further down keep mnu, so the prefix has to be read from this table and not
        // assumed.
        case Command::Page1:
            return "cmdTab1";
        case Command::Page2:
            return "cmdTab2";
        case Command::Page3:
            return "cmdTab3";
        case Command::Page4:
            return "cmdTab4";
        case Command::Page5:
            return "cmdTab5";
        case Command::NextPage:
            return "cmdNextTab";
        case Command::PrevPage:
            return "cmdPrevTab";
        case Command::Reflow:
            return "mnuReflow";
        case Command::HideReferences:
            return "mnuHideReferences";
        case Command::OpenPlain:
            return "mnuOpenPlain";
        case Command::Asc:
            return "mnuAsc";
        case Command::CharNum:
            return "mnuCharNum";
        case Command::Keys:
            return "mnuKeys";
        case Command::About:
            return "mnuAbout";
        case Command::NewTab:
            return "mnuNewTab";
        case Command::CloseTab:
            return "mnuCloseTab";
        case Command::NextDocument:
            return "cmdNextDocument";
        case Command::PrevDocument:
            return "cmdPrevDocument";
        case Command::OpenInNewTab:
            return "mnuOpenInNewTab";
    }
    // A value with no case above leaves the switch and ends here. The result is an empty string
    // and not null, so a caller can build a string from it without a check, but cannot tell two
    // such values apart by name.
    return "";
}

}  // namespace quillet
