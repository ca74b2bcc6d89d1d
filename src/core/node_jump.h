// The node jump: the one way a node is shown.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine.h"

namespace quillet {

void GoToNode(Engine& e, const std::string& n, int16_t update);
int32_t GetNode(Engine& e, const std::string& Node);
// Lays the "Loading..." box over the document view / removes it.
void HideBox(Engine& e);
void ShowBox(Engine& e);

// True when a file part names the current document by any name the loader would try.
bool NamesCurrentDocument(const std::string& filePart, const std::string& current);

}  // namespace quillet
