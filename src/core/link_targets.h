// SPDX-License-Identifier: GPL-3.0-or-later
// Links in a node's text: where the node reader marks them, and the reference each
// one leads to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/document_view.h"

namespace quillet {

struct LinkResult {
    std::optional<std::string> target;  // the reference to jump to, when there is one
    bool invalidFormat = false;         // a menu entry with no "*" before it
};

// The target of a link of that kind with the caret at selStart, read out of the text
// around it (0-based offsets into T).
LinkResult LinkTarget(const std::string& T, int32_t selStart, LinkKind kind);

// The blanks and line breaks of a target, made what a reader sees: each line break and
// the blanks around it one blank, runs of blanks one, none at either end.
std::string NormalizeTarget(const std::string& raw);

// The menu entries and cross-references of a node's text, in text order, each with the
// target a click on it follows.
std::vector<LinkMark> MarkLinks(const std::string& T);

}  // namespace quillet
