// Back and Forward through the history; Previous, Next, Up, Directory, Jump to node.
#pragma once

#include <string>

#include "core/engine.h"

namespace quillet {

void GoBack(Engine& e);
void GoForward(Engine& e);
void GoPrevious(Engine& e);
void GoNext(Engine& e);
void GoUp(Engine& e);
void GoDirectory(Engine& e);
void mnuJump_Click(Engine& e);
// Runs the action of a toolbar button, found by its caption.
void Toolbar_ButtonClick(Engine& e, const std::string& caption);

}  // namespace quillet
