// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting one node out of the current text, showing it and marking its links.
#pragma once

#include <cstdint>

#include "core/engine.h"

namespace quillet {

void ReadSection(Engine& e, int32_t start);

}  // namespace quillet
