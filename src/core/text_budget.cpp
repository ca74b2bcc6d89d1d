// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_budget.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "core/info_loader.h"
#include "platform/file_access.h"

namespace quillet {

namespace {

constexpr size_t kMostBound = size_t(1) << 30;

// "2000000", "64K", "512M", "1G"; none for anything else.
std::optional<size_t> ParseBytes(const char* text) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *text == '-') return std::nullopt;
    unsigned shift = 0;
    if (*end == 'K' || *end == 'k') shift = 10;
    if (*end == 'M' || *end == 'm') shift = 20;
    if (*end == 'G' || *end == 'g') shift = 30;
    if (shift) ++end;
    if (*end != '\0' || n > (ULLONG_MAX >> shift) || (n << shift) > SIZE_MAX) return std::nullopt;
    return static_cast<size_t>(n << shift);
}

// The path a file of the document was read from (name + ".gz" when only that exists).
const std::string& ReadPath(const DocumentState& d, const std::string& path) {
    auto it = d.ReadPaths.find(path);
    return it == d.ReadPaths.end() ? path : it->second;
}

// A document whose texts may be let go: a split Info document whose load is complete.
bool Releasable(const DocumentState& d) {
    return d.Indirect && !d.Sourced && !d.Deferred && !d.Background;
}

}  // namespace

size_t TextBudget::DefaultBound() {
    if (std::optional<size_t> set = ParseBytes(std::getenv("QUILLET_TEXT_BOUND"))) return *set;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return kMostBound;
    const auto quarter = static_cast<size_t>(pages) / 4 * static_cast<size_t>(page);
    return std::min(kMostBound, quarter);
}

void TextBudget::Account(Engine& e, bool front) {
    DocumentState& d = *e.doc;
    const DocumentState* const doc = &d;
    // What it no longer holds, or holds as another text (read anew), leaves the count.
    for (auto it = counted_.lower_bound({doc, INT32_MIN});
         it != counted_.end() && it->first.first == doc;) {
        const SharedText& t = SubFileText(d, it->first.second);
        if (t.empty() || t.view().data() != it->second.data || t.size() != it->second.bytes) {
            held_ -= it->second.bytes;
            it = counted_.erase(it);
        } else {
            ++it;
        }
    }
    if (!d.Indirect || d.Sourced) return;
    int32_t shown = -1;
    for (int32_t i = 0; i <= d.LastSubFile && i < kSubFileSlots; ++i) {
        const SharedText& t = d.SubFileTexts[static_cast<size_t>(i)];
        if (t.empty()) continue;
        if (t.view().data() == d.FileText.view().data()) shown = i;
        auto [it, added] = counted_.try_emplace({doc, i});
        Counted& c = it->second;
        if (added) {
            c.bytes = t.size();
            c.data = t.view().data();
            // Taken as soon as the text is counted, the file's identity is the one of the
            // bytes held, unless it changed in the moment since they were read.
            c.identity = e.files.Identity(ReadPath(d, d.SubFilePaths[static_cast<size_t>(i)]));
            held_ += c.bytes;
            Use(c);
        } else if (front) {
            Use(c);
        }
    }
    // The node shown is the last a reader left: its text is the last let go.
    if (shown >= 0) Use(counted_[{doc, shown}]);
}

void TextBudget::Forget(const DocumentState& d) {
    for (auto it = counted_.lower_bound({&d, INT32_MIN});
         it != counted_.end() && it->first.first == &d;) {
        held_ -= it->second.bytes;
        it = counted_.erase(it);
    }
}

size_t TextBudget::Trim(const std::vector<Engine*>& documents, const Engine* front) {
    if (held_ <= bound_) return 0;
    std::unordered_map<const DocumentState*, DocumentState*> behind;
    for (Engine* e : documents) {
        if (e && e != front && Releasable(*e->doc)) behind.emplace(e->doc.get(), e->doc.get());
    }
    std::vector<std::pair<uint64_t, Key>> order;
    for (const auto& [key, c] : counted_) {
        if (behind.count(key.first)) order.emplace_back(c.used, key);
    }
    std::sort(order.begin(), order.end());
    size_t released = 0;
    for (const auto& [used, key] : order) {
        if (held_ <= bound_) break;
        auto it = counted_.find(key);
        ReleaseText(*behind[key.first], key.second, it->second.identity);
        held_ -= it->second.bytes;
        counted_.erase(it);
        ++released;
    }
    return released;
}

size_t ReleaseText(DocumentState& d, int32_t sub, std::optional<FileIdentity> identity) {
    if (!d.Indirect || sub < 0 || sub > d.LastSubFile || sub >= kSubFileSlots) return 0;
    SharedText& text = d.SubFileTexts[static_cast<size_t>(sub)];
    if (text.empty()) return 0;
    const char* data = text.view().data();
    DocumentState::ReleasedText r;
    r.bytes = text.size();
    r.identity = identity;
    r.current = d.FileText.view().data() == data;
    // Every holder of the text lets it go, so that its memory does go.
    for (int i = 0; i <= d.CacheCount && i < kCacheSlots; ++i) {
        SharedText& cached = d.CacheData[static_cast<size_t>(i)];
        if (!cached.empty() && cached.view().data() == data) {
            cached = SharedText();
            d.CacheNames[static_cast<size_t>(i)].clear();
        }
    }
    if (r.current) d.FileText = SharedText();
    text = SharedText();
    d.Released[sub] = r;
    return r.bytes;
}

bool RestoreTexts(Engine& e) {
    DocumentState& d = *e.doc;
    bool same = true;
    while (!d.Released.empty()) {
        auto it = d.Released.begin();
        const int32_t sub = it->first;
        const DocumentState::ReleasedText r = it->second;
        if (!d.Indirect || sub > d.LastSubFile || sub >= kSubFileSlots) {
            d.Released.erase(it);
            continue;
        }
        const std::string& path = d.SubFilePaths[static_cast<size_t>(sub)];
        std::shared_ptr<const TextBuffer> data;
        ReadOutcome out = e.files.ReadBuffer(path, data);
        if (out.status != ReadStatus::Ok || !data || data->view().size() != r.bytes) {
            same = false;
            break;
        }
        if (r.identity) {
            std::optional<FileIdentity> now = e.files.Identity(out.actualPath);
            if (!now || *now != *r.identity) {
                same = false;
                break;
            }
        }
        SharedText& text = d.SubFileTexts[static_cast<size_t>(sub)];
        text = SharedText(std::move(data));
        if (r.current) d.FileText = text;
        d.Released.erase(it);
    }
    if (same) return true;
    // The node positions belong to the files as they were: the document is read anew,
    // none of its old texts taken from memory.
    auto ofDocument = [&](const std::string& name) {
        if (name.empty()) return false;
        if (name == d.MainPath) return true;
        for (int32_t i = 0; i <= d.LastSubFile && i < kSubFileSlots; ++i) {
            if (d.SubFilePaths[static_cast<size_t>(i)] == name) return true;
        }
        return false;
    };
    for (int i = 0; i <= d.CacheCount && i < kCacheSlots; ++i) {
        if (ofDocument(d.CacheNames[static_cast<size_t>(i)])) {
            d.CacheNames[static_cast<size_t>(i)].clear();
            d.CacheData[static_cast<size_t>(i)] = SharedText();
        }
    }
    const std::string main = d.MainPath;
    d.Released.clear();
    d.MainText = SharedText();
    d.SubFileTexts.clear();
    d.FileText = SharedText();
    OpenFile(e, main);
    return false;
}

}  // namespace quillet
