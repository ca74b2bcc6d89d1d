// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on the headless platform pieces: what a front end without a window runs.
#pragma once

#include "core/engine.h"
#include "platform/headless.h"

namespace quillet {

struct HeadlessEngine {
    explicit HeadlessEngine(FileSystem& fs) : e(fs, dialogs, surface, view, commands) {
        e.doc->CacheCount = -1;  // the cache starts empty, as at start-up
    }
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    NoCommands commands;
    Engine e;
};

}  // namespace quillet
