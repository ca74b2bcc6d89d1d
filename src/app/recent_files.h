// SPDX-License-Identifier: GPL-3.0-or-later
// File, Open Recent: the documents opened last, newest first, kept in the settings'
// [recent] section as file1 to file10.
#pragma once

#include <string>
#include <vector>

#include "lib/ini_file.h"

namespace quillet {

constexpr size_t kRecentFilesMax = 10;

// The list as the settings hold it: no empty entry, no path twice, at most ten.
std::vector<std::string> RecentFiles(const IniFile& settings);
// Puts `path` first (moving it up when it is there already) and lets the eleventh go. A
// path holding a line break is not kept: the settings file could not hold it on one line.
void AddRecentFile(IniFile& settings, const std::string& path);
void RemoveRecentFile(IniFile& settings, const std::string& path);

}  // namespace quillet
