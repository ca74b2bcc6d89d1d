// Generated documents for the benchmarks, and an engine on headless pieces.
#pragma once

#include <string>

#include "core/headless_engine.h"
#include "platform/file_access.h"
#include "platform/headless.h"

namespace quillet::bench {

// Writes a document of about `bytes` bytes with `nodes` nodes into `dir`; split into
// sub-files of about `subFileBytes` each when that is not 0. Returns the main file.
std::string MakeDocument(const std::string& dir, const std::string& name, size_t bytes,
                         int nodes, size_t subFileBytes);
std::string TempDirectory();

struct BenchEngine : HeadlessEngine {
    BenchEngine() : HeadlessEngine(Disk()) {}
};

}  // namespace quillet::bench
