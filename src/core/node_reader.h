// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting one node out of the current text, showing it and marking its links.
#pragma once

#include <cstdint>

#include "core/engine.h"

namespace quillet {

void ReadSection(Engine& e, int32_t start);

// Shows the node shown again as e.display now says (its text, links and place in the
// history unchanged), after the reader changed how nodes are drawn.
void ShowNodeAgain(Engine& e);

}  // namespace quillet
