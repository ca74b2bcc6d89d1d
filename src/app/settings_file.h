// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lives, and reading and writing it: in the user's configuration
// folder, beside the program only for a portable copy, taken over once from the places
// earlier builds used, and never read past a size a settings file cannot need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/ini_file.h"
#include "platform/file_access.h"

namespace quillet {

// A settings file larger than this is not Quillet's: it is set aside unread.
constexpr uintmax_t kSettingsFileCap = 1 << 20;

struct SettingsPlace {
    std::string file;                  // read and written; "" when there is no place
    std::vector<std::string> earlier;  // left by earlier builds, read only while `file` is missing
};

// `appDir` is the program's folder (ending in "/"), `configHome` the value of
// XDG_CONFIG_HOME (nullopt when unset), `home` the user's home folder. A portable copy
// (a file "quillet.portable" beside the program) keeps "quillet.ini" beside itself; any
// other keeps CONFIG/Quillet/quillet.ini, CONFIG being XDG_CONFIG_HOME when that is an
// absolute path, else HOME/.config.
SettingsPlace FindSettingsPlace(const std::string& appDir,
                                const std::optional<std::string>& configHome,
                                const std::string& home);
// The same from AppDir and the process's environment (the password database's home
// folder when HOME is unset).
SettingsPlace FindSettingsPlace();

struct SettingsRead {
    std::string from;      // the file the settings came from, "" when none was read
    std::string message;   // what the reader is told, "" for nothing
    bool mayWrite = true;  // false: the file in place must not be replaced by this run's
};

// Reads the settings into `out` (empty when there are none): `place.file`, else the first
// of `place.earlier` that exists. A file over kSettingsFileCap is not read: the one in
// `place.file` is renamed beside itself (".too-large") so that nothing of it is lost.
SettingsRead ReadSettingsFile(const SettingsPlace& place, IniFile& out);

// Writes the settings to `path`, making its folder (private to the user) when missing.
WriteOutcome WriteSettingsFile(FileSystem& fs, const IniFile& ini, const std::string& path);

}  // namespace quillet
