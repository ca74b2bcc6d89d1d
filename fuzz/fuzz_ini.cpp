// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader, the store's operations and the writer's round trip.
#include "lib/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini = ParseIni(text);
    for (const IniSection& s : ini.Sections()) {
        for (const IniKey& k : s.Keys) GetValue(ini, s.Name, k.Key);
    }
    SetValue(ini, "position", "left", "100");
    SetValue(ini, "font", "name", text.substr(0, 8));
    std::string written = IniText(ini);
    IniFile again = ParseIni(written);
    // The writer's own output always reads back to the same text.
    if (IniText(ParseIni(IniText(again))) != IniText(again)) __builtin_trap();
    ClearIni(ini);
    if (FindSection(ini, "position") != 0) __builtin_trap();
    return 0;
}
