// SPDX-License-Identifier: GPL-3.0-or-later
// The first bytes of a file's text, for telling what a file is without reading it whole:
// a gzip file is inflated only as far as those bytes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_access.h"

namespace quillet {

// Reads at most `most` bytes of the text of the regular file `path` (inflated when it is
// gzip data, as far as it inflates cleanly) into `out`. Never blocks on a pipe or a
// device, and reads at most a bounded amount of a file whatever its size.
ReadOutcome ReadHead(const std::string& path, size_t most, std::string& out);

}  // namespace quillet
