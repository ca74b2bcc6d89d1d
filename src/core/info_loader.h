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

// With sub-files on demand (Engine::subFilesOnDemand), a split document is loaded from
// its main file alone: the node table holds the main file's nodes, and the tag and
// indirect tables are kept as hints. Whatever the hints cannot serve (a main file the
// scan would stop in, too many sub-files, no offsets) loads the document whole at once.

// For a document so loaded: reads the sub-file the hints place a node or anchor `name`
// in and enters its nodes, when the scan confirms the name there. False, with nothing
// entered and no message, when the hints do not place it, the sub-file was read for it
// already, cannot be read, is malformed or does not hold it: the full load then decides.
bool ReadSubFileFor(Engine& e, const std::string& name);
// Completes a document so loaded: the full load over its main file, with the node table,
// anchors and messages of loading it whole; the node shown stays. Nothing for any other.
void FinishLoad(Engine& e);
// FinishLoad once the rest of the document was read in the background.
void FinishLoadWhenRead(Engine& e);

// The names the loader tries for a main file, in order: as written, with the extension
// cut to three characters, with ".info" appended (each also with ".gz" on disk).
std::vector<std::string> LoaderNames(const std::string& fn);

}  // namespace quillet
