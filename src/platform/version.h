// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The version comes from the build (the project's version in CMake), so that both
// programs, their manual pages and the AppStream release say the same.
#ifndef QUILLET_VERSION
#error "QUILLET_VERSION is set by the build: link the quillet_version target"
#endif

namespace quillet {

constexpr const char* kVersion = QUILLET_VERSION;

// The lines after a program's name and version in its --version text.
constexpr const char* kLicenceNotice =
    "Copyright (C) 2026 the Quillet Team\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace quillet
