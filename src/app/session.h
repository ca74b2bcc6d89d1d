// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the reader's session: each document's place taken from its tab and given back,
// the session file read, written atomically, and set aside when damaged.
#pragma once

#include <optional>
#include <string>

#include "core/session_file.h"

namespace quillet {

class DocumentTab;
class FileSystem;

// `$XDG_STATE_HOME/Quillet/session`, `~/.local/state/Quillet/session` without it.
std::string DefaultSessionPath();

// The place of a document showing a node; nothing for one that shows none.
std::optional<SessionTab> CaptureTab(DocumentTab& tab, FileSystem& files);
// Why a kept document cannot come back without reading it ("gone", "changed"), or "".
std::string CheckTab(const SessionTab& kept, FileSystem& files);
// Shows the kept node at its place; false when it does not open (the engine's messages
// are the caller's to hold).
bool RestoreTab(DocumentTab& tab, const SessionTab& kept);

enum class SessionRead { None, Read, Damaged };
// Reads the session file; a damaged one is renamed with ".damaged" and gives Damaged.
SessionRead ReadSessionFile(const std::string& path, Session& out);
// Replaces the file atomically, its folder made when missing; false when it failed.
bool WriteSessionFile(FileSystem& files, const std::string& path, const Session& s);

}  // namespace quillet
