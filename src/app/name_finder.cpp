// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/name_finder.h"

#include "core/info_path.h"
#include "library/indexed_entry.h"

namespace quillet {

namespace {
// Resolves a bare name to a place: Find runs the engine's look-up steps and the library step added
// here, while BestHit asks the library index alone; both write a library hit as "(manual)node"
// with its line.
NamedPlace PlaceOf(const SearchHit& h) { return NamedPlace{"(" + h.manual + ")" + h.node, h.line}; }
}  // namespace

NameFinder::NameFinder(Engine& e, std::string libraryFile)
    : e_(e), libraryFile_(libraryFile.empty() ? DefaultLibraryFile() : std::move(libraryFile)) {
    // The step holds this, so the finder must stay at one address while lookup_ is in use.
    lookup_.Add({"library", [this](Engine&, const std::string& name) -> std::optional<NamedPlace> {
                     // Tested at each look-up, so an index made later is picked up.
                     if (!IsRegularFile(libraryFile_)) return std::nullopt;
                     Library library(libraryFile_, e_.infoPath);
                     if (std::optional<SearchHit> h = IndexedEntry(library, name))
                         return PlaceOf(*h);
                     return std::nullopt;
                 }});
}

std::optional<NamedPlace> NameFinder::Find(const std::string& name) const {
    return lookup_.Find(e_, name);
}

std::optional<NamedPlace> NameFinder::BestHit(const std::string& name) const {
    if (!IsRegularFile(libraryFile_)) return std::nullopt;
    Library library(libraryFile_, e_.infoPath);
    // The qualifier is needed, as the member of the same name hides the free function.
    if (std::optional<SearchHit> h = quillet::BestHit(library, name)) return PlaceOf(*h);
    return std::nullopt;
}

}  // namespace quillet
