// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/indexed_entry.h"

#include <cctype>

namespace quillet {

namespace {

// The name as one phrase of the query language, whatever it holds.
std::string Phrase(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is dropped, leaving the outer pair as the only quotes: a"b
        // becomes "ab".
        if (c != '"') out += c;
    }
    return out + "\"";
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower on a negative char, as a UTF-8 byte can be, is undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<SearchHit> IndexedEntry(Library& library, const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Hits come in ranking order, so the first that passes is the best; an entry ranked past the
    // 50th is not found.
    for (SearchHit& h : library.Search(Phrase(name), 50, false)) {
        // Entries that merely start with the name are also returned, hence the whole-text
        // comparison.
        if (h.kind == HitKind::Index && SameNoCase(h.snippet, name)) return std::move(h);
    }
    return std::nullopt;
}

std::optional<SearchHit> BestHit(Library& library, const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Search gives no hits on a database error too, so nullopt does not prove the name absent.
    std::vector<SearchHit> hits = library.Search(Phrase(name), 1, false);
    if (hits.empty()) return std::nullopt;
    return std::move(hits.front());
}

}  // namespace quillet
