// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/open_commands.h"

#include "core/node_jump.h"
#include "lib/string_helpers.h"

namespace quillet {

// Sets CurDir before the jump, because GoToNode looks there for the bare file name.
void OpenDocument(Engine& e, const std::string& path) {
    e.doc->CurDir = GetPath(path);
    GoToNode(e, NodeRef::InFile(StripPath(path)), true);
}

}  // namespace quillet
