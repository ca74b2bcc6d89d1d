// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillet {

// Gives SQLite an allocator of its own for the rest of the process; call it before
// SQLite is first used. Under ASan each block is fenced by poisoned bytes and stays
// poisoned for a while after it is freed, so that reading past a column's text or
// after its statement moved on is still reported, at about half the cost of ASan's
// own allocator (which records a stack trace for each of SQLite's many small blocks).
// Without ASan it leaves SQLite's allocator alone.
void UseGuardedSqliteMemory();

// Runs set_up with the leak checker blind to what it allocates. The leak checker does not
// look into SQLite's blocks any more, so an object only SQLite points at (a connection's
// tokenizer) would be reported as lost: connections are to be opened in here.
void OpenedUnchecked(const std::function<void()>& set_up);

}  // namespace quillet
