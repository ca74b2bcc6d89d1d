// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-print loads no SQLite extension. Linked whole, it answers SQLite's request for
// the system's library loader itself (with none), so the C library's loader, which a
// program linked whole could not use safely, is not linked in.
extern "C" void* __wrap_dlopen(const char*, int) { return nullptr; }
