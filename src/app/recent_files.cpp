// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recent_files.h"

#include <algorithm>

#include "lib/string_helpers.h"

namespace quillet {
namespace {

// Keeps a newest-first list of paths in numbered slots of one settings section. Adding and
// removing both read the list through RecentFiles, change it in memory and pass it to Store, which
// rewrites the whole section's slots, so gaps and repeats left in the settings close up at the
// next change.
const char* const kSection = "recent";

// Slots count from 1, the index from 0: i = 0 gives "file1".
std::string Key(size_t i) { return "file" + NumStr(static_cast<int32_t>(i + 1)); }

void Store(IniFile& settings, const std::vector<std::string>& list) {
    // Every slot is written, the unused ones empty, so that a shorter list leaves no
    // stale entry behind.
    for (size_t i = 0; i < kRecentFilesMax; ++i)
        SetValue(settings, kSection, Key(i), i < list.size() ? list[i] : std::string());
}

}  // namespace

std::vector<std::string> RecentFiles(const IniFile& settings) {
    std::vector<std::string> out;
    for (size_t i = 0; i < kRecentFilesMax; ++i) {
        std::string path = GetValue(settings, kSection, Key(i));
        // Of two equal paths the one in the lower slot stays, which is the newer.
        if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end())
            out.push_back(std::move(path));
    }
    return out;
}

void AddRecentFile(IniFile& settings, const std::string& path) {
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
    std::vector<std::string> list = RecentFiles(settings);
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    // A new path on a full list makes eleven; the oldest, at the end, drops off.
    if (list.size() > kRecentFilesMax) list.resize(kRecentFilesMax);
    Store(settings, list);
}

void RemoveRecentFile(IniFile& settings, const std::string& path) {
    std::vector<std::string> list = RecentFiles(settings);
    auto end = std::remove(list.begin(), list.end(), path);
    // Nothing matched, so the settings stay unwritten.
    if (end == list.end()) return;
    list.erase(end, list.end());
    Store(settings, list);
}

}  // namespace quillet
