// SPDX-License-Identifier: GPL-3.0-or-later
// Back and Forward through the history; Previous, Next, Up and the Directory.
#pragma once

#include "core/engine.h"

namespace quillet {

void GoBack(Engine& e);
void GoForward(Engine& e);
// Goes to history entry `entry` (from 1) as Back and Forward go, the history kept whole.
void GoToHistoryEntry(Engine& e, int entry);
void GoPrevious(Engine& e);
void GoNext(Engine& e);
void GoUp(Engine& e);
void GoDirectory(Engine& e);

}  // namespace quillet
