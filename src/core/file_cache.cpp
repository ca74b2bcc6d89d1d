#include "core/file_cache.h"

#include "core/header_fields.h"
#include "core/info_scan.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/main_surface.h"

namespace quillet {

const char* const kTooManyNodes =
    "This document has more than 3001 nodes; only the first 3001 can be shown.";
const char* const kTooManySubFiles =
    "This document has more than 101 sub-files; the nodes of the others cannot be shown.";
const char* const kErrorOpening = "Error opening file.";
const char* const kInvalidFormat = "Invalid file format.";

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

Obtained ObtainText(Engine& e, const std::string& fn) {
    Obtained o;
    o.text = GetCache(e, fn);
    if (!o.text.empty()) {
        o.ok = true;
        o.fromCache = true;
        auto it = e.doc->ReadPaths.find(fn);
        o.actualPath = it == e.doc->ReadPaths.end() ? fn : it->second;
        return o;
    }
    std::shared_ptr<const TextBuffer> data;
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
    out.reserve(firstSeparator + firstSeparator / 32);
    for (size_t i = 0; i < firstSeparator; ++i) {
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

bool MakeCurrent(Engine& e, const std::string& fn, const Obtained& o) {
    DocumentState& d = *e.doc;
    d.FileText = o.text;
    d.CurFile = StripPath(fn);
    d.CurDir = GetPath(fn);
    auto when = e.files.ModifiedText(o.actualPath);
    e.surface.ShowFileDetails(o.actualPath, when ? *when : "-");
    std::string_view text = o.text.view();
    size_t sep = text.find('\x1f');
    if (sep == std::string::npos) {
        e.dialogs.MessageBox(kInvalidFormat);
        return false;
    }
    e.surface.ShowPreamble(PreambleText(text, sep));
    if (!o.fromCache) AddCache(e, fn, o.text);
    return true;
}

bool AddNode(Engine& e, const std::string& name, int32_t pos, const std::string& file, bool clearUp) {
    DocumentState& d = *e.doc;
    if (d.LastNode + 1 >= kNodeSlots) {
        d.NodesFull = true;
        return false;
    }
    ++d.LastNode;
    NodeSlot& slot = d.Nodes[static_cast<size_t>(d.LastNode)];
    slot.name = name;
    slot.pos = pos;
    if (clearUp) slot.up.clear();
    slot.file = file;
    return true;
}

bool ScanSubFileNodes(Engine& e, std::string_view text, const std::string& name, bool withUps) {
    bool lastAdded = false;
    bool invalid = false;
    ScanMarkerLines(text, 0, [&](size_t start, const std::string& line) {
        if (IsTrailerMarker(line)) return ScanStep::Stop;
        HeaderResult r = ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
            if (KeyIs(key, "node")) {
                lastAdded = AddNode(e, std::string(value), static_cast<int32_t>(start) - 2, name, withUps);
            } else if (withUps && KeyIs(key, "up") && lastAdded) {
                e.doc->NodeUps(e.doc->LastNode) = std::string(value);
            }
            return true;
        });
        if (r == HeaderResult::Invalid) {
            invalid = true;
            return ScanStep::Stop;
        }
        return ScanStep::Continue;
    });
    if (invalid) e.dialogs.MessageBox(kInvalidFormat);
    return !invalid;
}

int32_t CacheFile(Engine& e, const std::string& fn, bool GetNodes) {
    Obtained o = ObtainText(e, fn);
    if (!o.ok) {
        e.dialogs.MessageBox(kErrorOpening);
        e.surface.LoadingEnded();
        return 0;
    }
    if (GetNodes && !ScanSubFileNodes(e, o.text.view(), StripPath(fn), true)) return 0;
    if (!o.fromCache) AddCache(e, fn, o.text);
    return static_cast<int32_t>(o.text.size());
}

bool OpenFileLite(Engine& e, const std::string& fn) {
    Obtained o = ObtainText(e, fn);
    if (!o.ok) {
        e.dialogs.MessageBox(kErrorOpening);
        e.surface.LoadingEnded();
        return false;
    }
    MakeCurrent(e, fn, o);
    return true;
}

const SharedText* CachedText(const DocumentState& d, const std::string& fn) {
    for (int i = 0; i <= d.CacheCount && i < kCacheSlots; ++i) {
        if (d.CacheNames[static_cast<size_t>(i)] == fn) return &d.CacheData[static_cast<size_t>(i)];
    }
    return nullptr;
}

}  // namespace quillet
