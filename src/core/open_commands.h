// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a document chosen by its path (File, Open; the command line).
#pragma once

#include <string>

#include "core/engine.h"

namespace quillet {

// The file's directory becomes the current one and its Top node is shown, recorded in
// the history. The file name goes to the node jump as it is, whatever characters it
// holds ("sample (1).info" too).
void OpenDocument(Engine& e, const std::string& path);

}  // namespace quillet
