// SPDX-License-Identifier: GPL-3.0-or-later
// A name looked up among the index entries the library has already read: a start that
// is asked for "--apparent-size" finds du invocation's line without reading any manual.
#pragma once

#include <optional>
#include <string>

#include "library/library.h"

namespace quillet {

// The best index hit whose entry is the name (without regard to case); nullopt when the
// index holds none or cannot be read. Starts no update.
std::optional<SearchHit> IndexedEntry(Library& library, const std::string& name);

// The library's best hit of any kind for the name as a query; nullopt when none.
std::optional<SearchHit> BestHit(Library& library, const std::string& name);

}  // namespace quillet
