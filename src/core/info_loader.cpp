#include "core/info_loader.h"

#include <charconv>
#include <cstring>

#include "core/file_cache.h"
#include "core/header_fields.h"
#include "core/info_scan.h"
#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/main_surface.h"

namespace quillet {

std::vector<std::string> LoaderNames(const std::string& fn) {
    std::vector<std::string> names{fn};
    std::string ext = GetExt(fn);
    if (ext.size() > 3) names.push_back(fn.substr(0, fn.size() - (ext.size() - 3)));
    names.push_back(fn + ".info");
    return names;
}

namespace {

enum class Mode { Normal, TagTable, Indirect };

// "Node: NAME<DEL>OFFSET" and "Ref: NAME<DEL>OFFSET" lines of a tag table.
bool TagEntry(const std::string& line, const char* prefix, std::string& name, int64_t& offset) {
    size_t plen = std::strlen(prefix);
    if (line.compare(0, plen, prefix) != 0) return false;
    size_t del = line.rfind('\x7f');
    if (del == std::string::npos || del < plen) return false;
    const char* first = line.data() + del + 1;
    const char* last = line.data() + line.size();
    uint64_t value = 0;
    auto res = std::from_chars(first, last, value);
    // An offset no file here could have is no entry (and keeps the arithmetic in range).
    if (res.ec != std::errc() || value > (uint64_t(1) << 40)) return false;
    offset = static_cast<int64_t>(value);
    name = line.substr(plen, del - plen);
    return true;
}

void AddAnchor(DocumentState& d, Anchor a) {
    d.AnchorIndex.emplace(a.name, d.Anchors.size());
    d.Anchors.push_back(std::move(a));
}

// A sub-file of the document in hand, loaded as a document of its own: its nodes refill
// the names and positions (and NodeFiles, which names the file holding each node); the Up
// table stays as it is.
bool SubFileReload(Engine& e, const std::string& fn, std::string_view text) {
    e.doc->LastNode = -1;
    return ScanSubFileNodes(e, text, StripPath(fn), false);
}

// Full load: the three-state scan. False when the load ended early (the message shown).
bool FullLoad(Engine& e, const std::string& fn, std::string_view text) {
    DocumentState& d = *e.doc;
    d.Indirect = false;
    d.LastSubFile = -1;
    d.LastNode = -1;
    d.TreeBuilt = false;
    d.IndexBuilt = false;
    d.Anchors.clear();
    d.AnchorIndex.clear();
    d.Coding.clear();
    e.views.ClearFind();

    const size_t n = text.size();
    Mode mode = Mode::Normal;
    size_t pos = 0;
    bool pendingMarker = false;  // the previous line was a separator ending the indirect table
    bool prevSeparator = false;  // tag table mode: the previous (stripped) line was 0x1F
    bool lastAdded = false;
    std::string tagNode;
    int64_t tagNodeOffset = 0;
    bool haveTagNode = false;

    while (pos < n) {
        if (mode == Mode::Normal) {
            size_t m = pendingMarker ? pos : NextSeparatorLine(text, pos);
            pendingMarker = false;
            if (m == std::string_view::npos) break;
            size_t end = text.find('\n', m);
            if (end == std::string_view::npos) break;
            std::string line = StripCr(text.substr(m, end - m));
            pos = end + 1;
            std::string low = LowerCase(line);
            if (low == "tag table:") {
                mode = Mode::TagTable;
                prevSeparator = false;
            } else if (low == "indirect:") {
                mode = Mode::Indirect;
                d.Indirect = true;
                d.MainFile = StripPath(fn);
            } else if (low == "local variables:") {
                // The file's trailer: the scan ends here; keep its coding for display.
                if (d.Coding.empty()) d.Coding = TrailerCoding(text, pos);
                break;
            } else {
                HeaderResult r = ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
                    if (KeyIs(key, "node")) {
                        lastAdded = AddNode(e, std::string(value), static_cast<int32_t>(m) - 2, "");
                    } else if (KeyIs(key, "up") && lastAdded) {
                        d.NodeUps[static_cast<size_t>(d.LastNode)] = std::string(value);
                    }
                    return true;
                });
                if (r == HeaderResult::Invalid) {
                    e.dialogs.MessageBox(kInvalidFormat);
                    return false;
                }
            }
            continue;
        }

        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) break;
        std::string line = StripCr(text.substr(pos, end - pos));
        pos = end + 1;

        if (mode == Mode::TagTable) {
            if (prevSeparator && KeyIs(line, "end tag table")) {
                mode = Mode::Normal;
            } else {
                std::string name;
                int64_t offset = 0;
                if (TagEntry(line, "Node: ", name, offset)) {
                    tagNode = name;
                    tagNodeOffset = offset;
                    haveTagNode = true;
                } else if (haveTagNode && TagEntry(line, "Ref: ", name, offset)) {
                    AddAnchor(d, Anchor{name, tagNode, offset - tagNodeOffset});
                }
            }
            prevSeparator = line == "\x1f";
            continue;
        }

        // Indirect table.
        if (line == "\x1f") {
            mode = Mode::Normal;
            pendingMarker = true;
            continue;
        }
        size_t colon = line.find(':');
        // A line without a colon names no sub-file; it is passed over.
        if (colon == std::string::npos) continue;
        if (d.LastSubFile + 1 >= kSubFileSlots) {
            d.SubFilesFull = true;
            continue;
        }
        ++d.LastSubFile;
        d.SubFiles[static_cast<size_t>(d.LastSubFile)] = line.substr(0, colon);
        if (CacheFile(e, GetPath(fn) + d.SubFiles[static_cast<size_t>(d.LastSubFile)], true) == 0) {
            return false;
        }
    }
    return true;
}

void ReportLimits(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.NodesFull) e.dialogs.MessageBox(kTooManyNodes);
    if (d.SubFilesFull) e.dialogs.MessageBox(kTooManySubFiles);
    d.NodesFull = false;
    d.SubFilesFull = false;
}

}  // namespace

int16_t OpenFile(Engine& e, const std::string& fnAsked) {
    DocumentState& d = *e.doc;
    Obtained o;
    std::string fn;
    for (const std::string& name : LoaderNames(fnAsked)) {
        o = ObtainText(e, name);
        if (o.ok) {
            fn = name;
            break;
        }
    }
    if (!o.ok) {
        e.dialogs.MessageBox(kErrorOpening);
        ShowBox(e);
        return 0;
    }
    d.FileText = o.text;
    std::string_view text = o.text.view();
    d.NodesFull = false;
    d.SubFilesFull = false;

    bool ok = (d.Indirect && CheckInd(d, StripPath(fn))) ? SubFileReload(e, fn, text)
                                                          : FullLoad(e, fn, text);
    if (!ok) {
        // The partial state stays as the scan built it.
        ReportLimits(e);
        return -1;
    }
    ReportLimits(e);

    // Finish.
    d.CurFile = StripPath(fn);
    d.CurDir = GetPath(fn);
    ShowFileDetails(e, o.actualPath);
    size_t sep = text.find('\x1f');
    if (sep == std::string::npos) {
        e.dialogs.MessageBox(kInvalidFormat);
        return -1;
    }
    e.surface.SetDescText(PreambleText(text, sep));
    if (!o.fromCache) AddCache(e, fn, o.text);
    int tab = e.surface.SelectedTab();
    if (tab == 3) {
        e.views.GenTree();
    } else if (tab == 4) {
        e.views.GenIndex();
    }
    return -1;
}

}  // namespace quillet
