// SPDX-License-Identifier: GPL-3.0-or-later
// Loading an Info file as the current document.
#pragma once

#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

// True whenever a text for fn was obtained (also when it then proved malformed), false
// when fn cannot be read at all.
bool OpenFile(Engine& e, const std::string& fn);

// The names the loader tries for a main file, in order: as written, with the extension
// cut to three characters, with ".info" appended (each also with ".gz" on disk).
std::vector<std::string> LoaderNames(const std::string& fn);

}  // namespace quillet
