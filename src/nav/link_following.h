// Following a link clicked in the document view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/engine.h"

namespace quillet {

struct LinkResult {
    std::optional<std::string> target;  // the reference to jump to, when there is one
    bool invalidFormat = false;         // a blue caret with no "*" before it
};

// What a left click with the caret at selStart over a text of that colour follows.
LinkResult LinkTarget(const std::string& T, int32_t selStart, uint32_t color);

// The blanks and line breaks of a target, made what a reader sees: each line break and
// the blanks around it one blank, runs of blanks one, none at either end.
std::string NormalizeTarget(const std::string& raw);

void RichText_MouseUp(Engine& e, int button, int shift, int32_t x, int32_t y);

}  // namespace quillet
