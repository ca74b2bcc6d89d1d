// SPDX-License-Identifier: GPL-3.0-or-later
// In-memory INI store: ordered sections of ordered key/value texts, exact names,
// first match wins. A hash index on the side makes lookups constant time; it always
// points at the first entry of a name, so the order and first-match rules hold.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_access.h"

namespace quillet {

struct IniKey {
    std::string Key;
    std::string Value;
};

struct IniSection {
    std::string Name;
    std::vector<IniKey> Keys;  // Keys[0] is key number 1
    int16_t Count() const { return static_cast<int16_t>(Keys.size()); }
};

class IniFile {
  public:
    static constexpr int16_t kMaxCount = 32767;

    int16_t Count() const { return static_cast<int16_t>(sections_.size()); }
    const std::vector<IniSection>& Sections() const { return sections_; }
    // Section by number, 1 to Count.
    const IniSection& Section(int16_t number) const {
        return sections_[static_cast<size_t>(number - 1)];
    }

    // Used by the operations below; adds at the end, keeping the first-match index.
    // Both refuse (return false) once the 16-bit count is full.
    bool AppendSection(const std::string& name);
    bool AppendKey(const std::string& key, const std::string& value);  // to the last section

    int16_t Find(const std::string& name) const;
    const std::string* Lookup(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void Clear();

  private:
    struct SectionIndex {
        // First key of each name, built on the first lookup: a store filled in one go
        // and only walked (the word index) never pays for it.
        std::unordered_map<std::string, int32_t> keys;
        size_t indexed = 0;  // keys[0 .. indexed) are in the map
    };
    std::unordered_map<std::string, int32_t>& KeyIndex(size_t section) const;
    std::vector<IniSection> sections_;
    mutable std::vector<SectionIndex> keyIndex_;
    std::unordered_map<std::string, int32_t> sectionIndex_;  // first section of each name
};

// Reads a store from a file; a missing or unreadable file gives an empty store and false.
bool ReadIni(FileSystem& fs, const std::string& path, IniFile& out);
IniFile ReadIni(const std::string& path);
// Parses the text form (what ReadIni does after reading the file).
IniFile ParseIni(const std::string& text);
std::string GetValue(const IniFile& ini, const std::string& section, const std::string& key);
void SetValue(IniFile& ini, const std::string& section, const std::string& key,
              const std::string& value);
// The text form; WriteIni replaces the file with it atomically. A failed write says
// why (the store itself is kept, so that it can be written again).
std::string IniText(const IniFile& ini);
WriteOutcome WriteIni(FileSystem& fs, const IniFile& ini, const std::string& path);
WriteOutcome WriteIni(const IniFile& ini, const std::string& path);
void ClearIni(IniFile& ini);
int16_t FindSection(const IniFile& ini, const std::string& name);

}  // namespace quillet
