// SPDX-License-Identifier: GPL-3.0-or-later
// The window's look-up of a bare name (the command line, info: addresses, Jump to node):
// the engine's steps, then the index entries the library has already indexed; and what
// the library would offer instead when nothing knows the name.
#pragma once

#include <optional>
#include <string>

#include "nav/name_lookup.h"

namespace quillet {

class NameFinder {
  public:
    // `libraryFile` is the library's index ("" for the user's cache); one not yet made
    // is not made by a look-up.
    NameFinder(Engine& e, std::string libraryFile);
    std::optional<NamedPlace> Find(const std::string& name) const;
    // The library's best hit of any kind for the name, as a place.
    std::optional<NamedPlace> BestHit(const std::string& name) const;

  private:
    Engine& e_;
    std::string libraryFile_;
    NameLookup lookup_;
};

}  // namespace quillet
