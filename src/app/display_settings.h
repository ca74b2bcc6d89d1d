// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's choices of how nodes are drawn, kept in the settings' [display] section.
#pragma once

#include "core/display_options.h"
#include "lib/ini_file.h"

namespace quillet {

// The stored choices; a key missing or holding anything but "1" or "0" keeps its default.
DisplayOptions ReadDisplayOptions(const IniFile& settings);
void StoreDisplayOptions(IniFile& settings, const DisplayOptions& options);

}  // namespace quillet
