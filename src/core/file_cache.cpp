// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_cache.h"

#include "core/header_fields.h"
#include "core/info_scan.h"
#include "core/text_budget.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/main_surface.h"

namespace quillet {

// Looks up, reads and registers the texts of document files, and turns the node headers in them
// into node table entries. A request tries the run-wide cache first, then the texts the document
// itself holds, then the disk; the result records which way it came, so that a text already in
// memory is not added to the cache again. Opening a file makes such a text current and updates the
// surface, while loading a sub-file scans its headers into the table. All state lives in the
// engine's document record, where the cache and node counters hold the last used index, -1 meaning
// none.
const char* const kTooManyNodes = MessageTemplate(MessageId::TooManyNodes);
const char* const kTooManySubFiles = MessageTemplate(MessageId::TooManySubFiles);
const char* const kErrorOpening = MessageTemplate(MessageId::ErrorOpening);
const char* const kInvalidFormat = MessageTemplate(MessageId::InvalidFormat);

// An empty result means a miss, so a cached empty text cannot be told from an absent one. When a
// key occurs twice, the lower slot answers.
SharedText GetCache(Engine& e, const std::string& fn) {
    DocumentState& d = *e.doc;
    for (int i = 0; i <= d.CacheCount && i < kCacheSlots; ++i) {
        if (d.CacheNames[static_cast<size_t>(i)] == fn) return d.CacheData[static_cast<size_t>(i)];
    }
    return SharedText();
}

void AddCache(Engine& e, const std::string& fn, const SharedText& dat) {
    DocumentState& d = *e.doc;
    if (d.CacheCount + 1 >= kCacheSlots) return;  // all slots used: the text is not kept
    ++d.CacheCount;
    d.CacheNames[static_cast<size_t>(d.CacheCount)] = fn;
    d.CacheData[static_cast<size_t>(d.CacheCount)] = dat;
}

namespace {

// The text the document in hand keeps for one of its files, empty when fn is none of them.
SharedText KeptText(const DocumentState& d, const std::string& fn) {
    // The path is tested for empty first so that an empty name cannot match a document that has no
    // main path set.
    if (!d.MainPath.empty() && fn == d.MainPath) return d.MainText;
    int32_t sub = SubFileOfPath(d, fn);
    return sub < 0 ? SharedText() : d.SubFileTexts[static_cast<size_t>(sub)];
}

}  // namespace

// On failure ok stays false and the other fields stay empty; no message is shown here, which
// leaves callers free to try another name.
Obtained ObtainText(Engine& e, const std::string& fn) {
    // A text the document let go is read again checked, never taken from disk unchecked.
    if (!e.doc->Released.empty()) {
        const int32_t sub = SubFileOfPath(*e.doc, fn);
        if (sub >= 0 && e.doc->Released.count(sub)) RestoreTexts(e);
    }
    Obtained o;
    o.text = GetCache(e, fn);
    if (o.text.empty()) o.text = KeptText(*e.doc, fn);
    if (!o.text.empty()) {
        o.ok = true;
        o.fromCache = true;
        // The path asked for and the path read can differ, so the pair noted at the disk read is
        // used to report the real file on later hits.
        auto it = e.doc->ReadPaths.find(fn);
        o.actualPath = it == e.doc->ReadPaths.end() ? fn : it->second;
        return o;
    }
    std::shared_ptr<const TextBuffer> data;
    // The status is tested before the size because data is only relied on after a successful read.
    ReadOutcome r = e.files.ReadBuffer(fn, data);
    // Positions are 32-bit; a larger file cannot be a document here.
    if (r.status != ReadStatus::Ok || data->view().size() >= kFileSizeLimit) return o;
    o.ok = true;
    o.text = SharedText(std::move(data));
    o.actualPath = r.actualPath;
    e.doc->ReadPaths[fn] = r.actualPath;
    return o;
}

namespace {

// The preamble (text before the first separator) with every LF made CR LF.
std::string PreambleText(std::string_view text, size_t firstSeparator) {
    std::string out;
    // Reserves room for one added CR per 32 characters, e.g. 3200 gives 3300; this is only a
    // guess, and the string still grows if lines are shorter.
    out.reserve(firstSeparator + firstSeparator / 32);
    for (size_t i = 0; i < firstSeparator; ++i) {
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

namespace {

// The current text, name and directory are replaced before the format check, so they stay changed
// even when this returns false.
bool MakeCurrentAs(Engine& e, const std::string& fn, const std::string& dir,
                   const std::string& name, const Obtained& o) {
    DocumentState& d = *e.doc;
    d.FileText = o.text;
    d.CurFile = name;
    d.CurDir = dir;
    auto when = e.files.ModifiedText(o.actualPath);
    e.surface.ShowFileDetails(o.actualPath, when ? *when : "-");
    std::string_view text = o.text.view();
    size_t sep = text.find('\x1f');
    if (sep == std::string::npos) {
        e.dialogs.Tell({MessageId::InvalidFormat, {}});
        return false;
    }
    e.surface.ShowPreamble(PreambleText(text, sep));
    if (!o.fromCache) AddCache(e, fn, o.text);
    return true;
}

}  // namespace

bool MakeCurrent(Engine& e, const std::string& fn, const Obtained& o) {
    return MakeCurrentAs(e, fn, GetPath(fn), StripPath(fn), o);
}

bool MakeDocumentFileCurrent(Engine& e, int32_t sub, const Obtained& o) {
    DocumentState& d = *e.doc;
    if (sub < 0 || sub >= kSubFileSlots)
        return MakeCurrentAs(e, d.MainPath, d.DocDir, d.MainFile, o);
    const size_t k = static_cast<size_t>(sub);
    return MakeCurrentAs(e, d.SubFilePaths[k], d.DocDir, d.SubFiles[k], o);
}

// LastNode is the last used slot: from -1 the first node lands in slot 0, and the last one
// accepted in kNodeSlots - 1.
bool AddNode(Engine& e, std::string_view name, int32_t pos, int32_t sub, bool clearUp) {
    DocumentState& d = *e.doc;
    if (d.LastNode + 1 >= kNodeSlots) {
        d.NodesFull = true;
        return false;
    }
    ++d.LastNode;
    NodeSlot& slot = d.Nodes[static_cast<size_t>(d.LastNode)];
    slot.name.assign(name.data(), name.size());
    slot.pos = pos;
    if (clearUp) slot.up.clear();
    slot.sub = sub;
    return true;
}

// The collected values mostly point into text, so text must outlive out.
void CollectNodes(std::string_view text, SubFileNodes& out) {
    // Values view the text; a header line that lost CRs inside it lives elsewhere for the
    // moment only, so its values are copied.
    auto keep = [&](std::string_view v) -> std::string_view {
        if (v.data() >= text.data() && v.data() + v.size() <= text.data() + text.size()) return v;
        // A deque keeps its elements in place as it grows, so views of earlier copies stay valid;
        // a vector could move them.
        return out.copies.emplace_back(v);
    };
    ScanMarkerLines(text, 0, [&](size_t start, std::string_view line) {
        if (IsTrailerMarker(line)) return ScanStep::Stop;
        HeaderResult r =
            ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
                if (KeyIs(key, "node")) {
                    out.fields.push_back({false, keep(value), NodePosition(text, start)});
                } else if (KeyIs(key, "up")) {
                    out.fields.push_back({true, keep(value), 0});
                }
                return true;
            });
        if (r == HeaderResult::Invalid) {
            // Fields collected before the bad one are left in out, so their nodes still reach the
            // table.
            out.invalid = true;
            return ScanStep::Stop;
        }
        return ScanStep::Continue;
    });
}

bool AddNodes(Engine& e, const SubFileNodes& nodes, int32_t sub, bool withUps) {
    bool lastAdded = false;
    for (const SubFileNodes::Field& f : nodes.fields) {
        if (!f.up) {
            // Passing withUps as clearUp means a scan without Up values also leaves those already
            // in the slots untouched.
            lastAdded = AddNode(e, f.value, f.pos, sub, withUps);
        } else if (withUps && lastAdded) {
            // Without the lastAdded test, the Up of a node refused by a full table would overwrite
            // that of the last node accepted.
            e.doc->NodeUps(e.doc->LastNode).assign(f.value.data(), f.value.size());
        }
    }
    if (nodes.invalid) e.dialogs.Tell({MessageId::InvalidFormat, {}});
    return !nodes.invalid;
}

bool ScanSubFileNodes(Engine& e, std::string_view text, int32_t sub, bool withUps) {
    SubFileNodes nodes;
    CollectNodes(text, nodes);
    return AddNodes(e, nodes, sub, withUps);
}

// An empty text counts as not held.
bool HeldInMemory(Engine& e, const std::string& fn) {
    return !GetCache(e, fn).empty() || !KeptText(*e.doc, fn).empty();
}

int32_t CacheFile(Engine& e, const std::string& fn, bool GetNodes, int32_t sub) {
    Obtained o = ObtainText(e, fn);
    if (!o.ok) {
        e.dialogs.Tell({MessageId::ErrorOpening, {}});
        e.surface.LoadingEnded();
        return 0;
    }
    // Stored before the scan, so the document keeps the text even if a header proves malformed;
    // the cache receives it only after a good scan.
    if (sub >= 0 && sub < kSubFileSlots) e.doc->SubFileTexts[static_cast<size_t>(sub)] = o.text;
    if (GetNodes && !ScanSubFileNodes(e, o.text.view(), sub, true)) return 0;
    if (!o.fromCache) AddCache(e, fn, o.text);
    return static_cast<int32_t>(o.text.size());
}

bool OpenFileLite(Engine& e, const std::string& fn) {
    Obtained o = ObtainText(e, fn);
    if (!o.ok) {
        e.dialogs.Tell({MessageId::ErrorOpening, {}});
        e.surface.LoadingEnded();
        return false;
    }
    // The result is ignored on purpose of the contract: a text without a separator has already
    // been reported, and the return value only tells that a text was obtained.
    MakeCurrent(e, fn, o);
    return true;
}

bool OpenDocumentFile(Engine& e, int32_t sub) {
    DocumentState& d = *e.doc;
    // Any slot out of range selects the main file, which also keeps the index into SubFilePaths
    // within bounds.
    const bool main = sub < 0 || sub >= kSubFileSlots;
    const std::string& fn = main ? d.MainPath : d.SubFilePaths[static_cast<size_t>(sub)];
    Obtained o = ObtainText(e, fn);
    if (!o.ok) {
        e.dialogs.Tell({MessageId::ErrorOpening, {}});
        e.surface.LoadingEnded();
        return false;
    }
    MakeDocumentFileCurrent(e, main ? -1 : sub, o);
    return true;
}

}  // namespace quillet
