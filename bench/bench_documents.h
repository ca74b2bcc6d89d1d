// SPDX-License-Identifier: GPL-3.0-or-later
// Generated documents for the benchmarks, and an engine on headless pieces.
#pragma once

#include <string>

#include "core/headless_engine.h"
#include "platform/file_access.h"
#include "platform/headless.h"

namespace quillet::bench {

// Writes a document of about `bytes` bytes with `nodes` nodes into `dir`; split into
// sub-files of about `subFileBytes` each when that is not 0. Returns the main file.
std::string MakeDocument(const std::string& dir, const std::string& name, size_t bytes, int nodes,
                         size_t subFileBytes);
std::string TempDirectory();

// Writes a library of `manuals` manuals of about `bytes` bytes in all into `dir`, like an
// installed Info folder: nodes of some kilobytes with menus, cross-references and an
// index node whose entries give lines; every fourth manual is split into sub-files.
// Returns the bytes written.
size_t MakeLibrary(const std::string& dir, int manuals, size_t bytes);
// Rewrites one manual of such a library with other text (as an upgrade would).
void ChangeManual(const std::string& dir, int manual, unsigned variant);

struct BenchEngine : HeadlessEngine {
    BenchEngine() : HeadlessEngine(Disk()) {}
};

}  // namespace quillet::bench
