// Loading an Info file as the current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

// -1 whenever a text for fn was obtained (also when it then proved malformed), 0 when
// fn cannot be read at all.
int16_t OpenFile(Engine& e, const std::string& fn);

// The names the loader tries for a main file, in order: as written, with the extension
// cut to three characters, with ".info" appended (each also with ".gz" on disk).
std::vector<std::string> LoaderNames(const std::string& fn);

}  // namespace quillet
