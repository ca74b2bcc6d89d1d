// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/ini_file.h"

#include "lib/string_helpers.h"
#include "platform/file_access.h"

namespace quillet {

// Keeps sections and keys in file order, with hash maps beside them that turn names into
// positions. ParseIni fills a store through AppendSection and AppendKey, which add without
// checking for duplicates; Set looks names up first, then replaces or adds. sections_ and
// keyIndex_ must stay the same length, so both grow together here. emplace leaves an existing
// entry alone, so a repeated name still leads to its first section. IniText turns the store back
// into text for WriteIni.
bool IniFile::AppendSection(const std::string& name) {
    if (sections_.size() >= static_cast<size_t>(kMaxCount)) return false;
    sections_.push_back(IniSection{name, {}});
    keyIndex_.emplace_back();
    sectionIndex_.emplace(name, static_cast<int32_t>(sections_.size() - 1));
    return true;
}

// The new key is not entered in the hash map here; KeyIndex picks it up on the next lookup in that
// section.
bool IniFile::AppendKey(const std::string& key, const std::string& value) {
    if (sections_.empty()) return false;
    IniSection& sec = sections_.back();
    if (sec.Keys.size() >= static_cast<size_t>(kMaxCount)) return false;
    sec.Keys.push_back(IniKey{key, value});
    return true;
}

// Catches the map up with keys added since the last lookup: with indexed at 2 and four keys
// stored, positions 2 and 3 are entered. This relies on keys being added at the end and on Set
// changing values, not names.
std::unordered_map<std::string, int32_t>& IniFile::KeyIndex(size_t section) const {
    SectionIndex& idx = keyIndex_[section];
    const std::vector<IniKey>& keys = sections_[section].Keys;
    for (; idx.indexed < keys.size(); ++idx.indexed) {
        idx.keys.emplace(keys[idx.indexed].Key, static_cast<int32_t>(idx.indexed));  // first wins
    }
    return idx.keys;
}

// Positions count from 0 and section numbers from 1, which leaves 0 for "not found". The highest
// position is 32766, so the number fits 16 bits.
int16_t IniFile::Find(const std::string& name) const {
    auto it = sectionIndex_.find(name);
    return it == sectionIndex_.end() ? 0 : static_cast<int16_t>(it->second + 1);
}

// The pointer leads into the store itself, so adding a key to that section or clearing the store
// can invalidate it.
const std::string* IniFile::Lookup(const std::string& section, const std::string& key) const {
    auto sit = sectionIndex_.find(section);
    if (sit == sectionIndex_.end()) return nullptr;
    const auto& keys = KeyIndex(static_cast<size_t>(sit->second));
    auto kit = keys.find(key);
    if (kit == keys.end()) return nullptr;
    return &sections_[static_cast<size_t>(sit->second)]
                .Keys[static_cast<size_t>(kit->second)]
                .Value;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    auto sit = sectionIndex_.find(section);
    if (sit == sectionIndex_.end()) {
        // AppendKey writes to the last section, which is the new one only if AppendSection
        // accepted it.
        if (AppendSection(section)) AppendKey(key, value);
        return;
    }
    size_t s = static_cast<size_t>(sit->second);
    IniSection& sec = sections_[s];
    auto& keys = KeyIndex(s);
    auto kit = keys.find(key);
    if (kit != keys.end()) {
        sec.Keys[static_cast<size_t>(kit->second)].Value = value;
        return;
    }
    if (sec.Keys.size() >= static_cast<size_t>(kMaxCount)) return;
    sec.Keys.push_back(IniKey{key, value});
}

void IniFile::Clear() {
    sections_.clear();
    keyIndex_.clear();
    sectionIndex_.clear();
}

IniFile ParseIni(const std::string& raw) {
    std::string text = ReplaceStr(raw, "\r", "");
    IniFile ini;
    size_t start = 0;
    bool inSection = false;  // false before any section and after one the store refused
    for (;;) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) break;  // a last line without a line end is lost
        std::string line = text.substr(start, lf - start);
        start = lf + 1;
        // "[]" passes with its two characters and opens a section with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection = ini.AppendSection(line.substr(1, line.size() - 2));
        } else if (line.empty() || line == "=") {
            continue;
        } else {
            size_t eq = line.find('=');
            // Lines without "=" and key lines outside a section are not part of the
            // format; a hand-edited file may have them, and they are skipped.
            if (eq == std::string::npos || !inSection) continue;
            ini.AppendKey(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return ini;
}

bool ReadIni(FileSystem& fs, const std::string& path, IniFile& out) {
    std::string text;
    ReadOutcome r = fs.ReadWhole(path, text);
    if (r.status != ReadStatus::Ok) {
        // Drops whatever the caller's store held before, so a failed read leaves no old values
        // behind.
        out = IniFile();
        return false;
    }
    out = ParseIni(text);
    return true;
}

IniFile ReadIni(const std::string& path) {
    IniFile ini;
    ReadIni(Disk(), path, ini);
    return ini;
}

std::string GetValue(const IniFile& ini, const std::string& section, const std::string& key) {
    const std::string* v = ini.Lookup(section, key);
    // A missing key and a key with an empty value look the same to the caller.
    return v ? *v : std::string();
}

void SetValue(IniFile& ini, const std::string& section, const std::string& key,
              const std::string& value) {
    ini.Set(section, key, value);
}

std::string IniText(const IniFile& ini) {
    std::string text;
    for (const IniSection& sec : ini.Sections()) {
        text += "[" + sec.Name + "]\r\n";
        for (const IniKey& k : sec.Keys) text += k.Key + "=" + k.Value + "\r\n";
        text += "\r\n";
    }
    // The extra line end comes after the blank line of the last section, so an empty store still
    // gives "\r\n".
    text += "\r\n";
    return text;
}

WriteOutcome WriteIni(FileSystem& fs, const IniFile& ini, const std::string& path) {
    return fs.WriteReplacing(path, IniText(ini));
}

WriteOutcome WriteIni(const IniFile& ini, const std::string& path) {
    return WriteIni(Disk(), ini, path);
}

void ClearIni(IniFile& ini) { ini.Clear(); }

int16_t FindSection(const IniFile& ini, const std::string& name) { return ini.Find(name); }

}  // namespace quillet
