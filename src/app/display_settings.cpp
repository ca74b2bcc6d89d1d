// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_settings.h"

namespace quillet {

namespace {

// Translates the display options to and from "1" and "0" strings. Reading passes each field of a
// default-built DisplayOptions as its own fallback, so the defaults are set in that type alone;
// storing writes both keys, even where they equal the defaults.
bool ReadSwitch(const IniFile& settings, const char* key, bool fallback) {
    std::string value = GetValue(settings, "display", key);
    if (value == "1") return true;
    if (value == "0") return false;
    return fallback;
}

}  // namespace

DisplayOptions ReadDisplayOptions(const IniFile& settings) {
    DisplayOptions d;
    d.reflow = ReadSwitch(settings, "reflow", d.reflow);
    d.hideReferences = ReadSwitch(settings, "hide_references", d.hideReferences);
    return d;
}

void StoreDisplayOptions(IniFile& settings, const DisplayOptions& options) {
    SetValue(settings, "display", "reflow", options.reflow ? "1" : "0");
    SetValue(settings, "display", "hide_references", options.hideReferences ? "1" : "0");
}

}  // namespace quillet
