// SPDX-License-Identifier: GPL-3.0-or-later
// The words the full-text index keeps: FTS5's unicode61 words, and beside them the
// tokens a reader types whole: options (-e, --mirror, -exec), symbols ($@, 2>&1), key
// names (C-x) and hyphenated words joined (back-references as backreferences).
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The tokenizer's name in the schema.
inline constexpr const char* kTokenizerName = "quillet";

// Makes the tokenizer known to the connection (before its full-text table is used).
void RegisterTokenizer(sqlite3* db);

// The whole token a blank-separated chunk of text gives besides its words, in ASCII
// lower case: "" when the chunk is a plain word (or words) only. `joined` says it is
// a hyphenated word run together, not a symbol typed whole.
std::string SymbolToken(std::string_view chunk, bool* joined = nullptr);

// The tokens the index looks for when a query holds `text` ("Über" gives "uber", a
// phrase each of its words), in order, as the tokenizer registered on the connection
// makes them; none when it is not registered there.
std::vector<std::string> QueryTokens(sqlite3* db, std::string_view text);

}  // namespace quillet
