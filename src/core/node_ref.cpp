// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/node_ref.h"

namespace quillet {

// Splits a reference at its first ")" and joins it back: "(bash)Top" gives file "bash" and node
// "Top", "(bash)" an empty node.
std::optional<NodeRef> ParseNodeRef(const std::string& text) {
    if (text.empty() || text[0] != '(') return NodeRef::Bare(text);
    size_t p = text.find(')');
    if (p == std::string::npos) return std::nullopt;
    return NodeRef::InFile(text.substr(1, p - 1), text.substr(p + 1));
}

std::string FormatNodeRef(const NodeRef& ref) {
    return ref.hasFile ? "(" + ref.file + ")" + ref.node : ref.node;
}

}  // namespace quillet
