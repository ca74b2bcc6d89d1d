#include "core/info_loader.h"

#include <charconv>
#include <cstring>

#include "core/file_cache.h"
#include "core/header_fields.h"
#include "core/info_scan.h"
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

// A sub-file of the document in hand, loaded as a document of its own: its nodes refill
// the names and positions (and NodeFiles, which names the file holding each node); the Up
// table stays as it is.
bool SubFileReload(Engine& e, const std::string& fn, std::string_view text) {
    e.doc->LastNode = -1;
    return ScanSubFileNodes(e, text, StripPath(fn), false);
}

// The full load reads the text line by line in one of three modes.
enum class Mode { Normal, TagTable, Indirect };
enum class Step { Go, Done, Failed };

struct FullScan {
    FullScan(Engine& engine, const std::string& file, std::string_view t) : e(engine), fn(file), text(t) {}
    Engine& e;
    const std::string& fn;
    std::string_view text;
    Mode mode = Mode::Normal;
    size_t pos = 0;
    bool pendingMarker = false;  // the indirect table just ended at a separator line
    bool prevSeparator = false;  // tag table: the previous (stripped) line was 0x1F
    bool lastAdded = false;      // the latest "node" field found a slot
    std::string tagNode;         // tag table: the latest "Node:" entry and its offset
    int64_t tagNodeOffset = 0;
    bool haveTagNode = false;

    // The next whole line from pos, its carriage returns removed; false at the end.
    bool NextLine(std::string& line) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) return false;
        line = StripCr(text.substr(pos, end - pos));
        pos = end + 1;
        return true;
    }
};

// Normal mode: the marker line after the next separator line starts a table, ends the
// scan at the trailer, or is a node header.
Step NormalStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    size_t m = s.pendingMarker ? s.pos : NextSeparatorLine(s.text, s.pos);
    s.pendingMarker = false;
    if (m == std::string_view::npos) return Step::Done;
    s.pos = m;
    std::string line;
    if (!s.NextLine(line)) return Step::Done;
    std::string low = LowerCase(line);
    if (low == "tag table:") {
        s.mode = Mode::TagTable;
        s.prevSeparator = false;
    } else if (low == "indirect:") {
        s.mode = Mode::Indirect;
        d.Indirect = true;
        d.MainFile = StripPath(s.fn);
    } else if (low == "local variables:") {
        // The file's trailer: the scan ends here; keep its coding for display.
        if (d.Coding.empty()) d.Coding = TrailerCoding(s.text, s.pos);
        return Step::Done;
    } else {
        HeaderResult r = ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
            if (KeyIs(key, "node")) {
                s.lastAdded = AddNode(s.e, std::string(value), static_cast<int32_t>(m) - 2, "");
            } else if (KeyIs(key, "up") && s.lastAdded) {
                d.NodeUps(d.LastNode) = std::string(value);
            }
            return true;
        });
        if (r == HeaderResult::Invalid) {
            s.e.dialogs.MessageBox(kInvalidFormat);
            return Step::Failed;
        }
    }
    return Step::Go;
}

// Tag table: up to "End Tag Table" after a separator line; keeps the anchors.
Step TagTableStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    std::string line;
    if (!s.NextLine(line)) return Step::Done;
    if (s.prevSeparator && KeyIs(line, "end tag table")) {
        s.mode = Mode::Normal;
    } else {
        std::string name;
        int64_t offset = 0;
        if (TagEntry(line, "Node: ", name, offset)) {
            s.tagNode = name;
            s.tagNodeOffset = offset;
            s.haveTagNode = true;
        } else if (s.haveTagNode && TagEntry(line, "Ref: ", name, offset)) {
            d.AnchorIndex.emplace(name, d.Anchors.size());
            d.Anchors.push_back(Anchor{name, s.tagNode, offset - s.tagNodeOffset});
        }
    }
    s.prevSeparator = line == "\x1f";
    return Step::Go;
}

// Indirect table: each line names a sub-file, which is read and scanned at once.
Step IndirectStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    std::string line;
    if (!s.NextLine(line)) return Step::Done;
    if (line == "\x1f") {
        s.mode = Mode::Normal;
        s.pendingMarker = true;
        return Step::Go;
    }
    size_t colon = line.find(':');
    // A line without a colon names no sub-file; it is passed over.
    if (colon == std::string::npos) return Step::Go;
    if (d.LastSubFile + 1 >= kSubFileSlots) {
        d.SubFilesFull = true;
        return Step::Go;
    }
    ++d.LastSubFile;
    std::string& sub = d.SubFiles[static_cast<size_t>(d.LastSubFile)];
    sub = line.substr(0, colon);
    return CacheFile(s.e, GetPath(s.fn) + sub, true) == 0 ? Step::Failed : Step::Go;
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
    e.surface.DocumentCleared();

    FullScan s(e, fn, text);
    for (;;) {
        Step st = s.mode == Mode::Normal     ? NormalStep(s)
                  : s.mode == Mode::TagTable ? TagTableStep(s)
                                             : IndirectStep(s);
        if (st != Step::Go) return st == Step::Done;
    }
}

void ReportLimits(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.NodesFull) e.dialogs.MessageBox(kTooManyNodes);
    if (d.SubFilesFull) e.dialogs.MessageBox(kTooManySubFiles);
    d.NodesFull = false;
    d.SubFilesFull = false;
}

}  // namespace

bool OpenFile(Engine& e, const std::string& fnAsked) {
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
        e.surface.LoadingEnded();
        return false;
    }
    d.FileText = o.text;
    d.NodesFull = false;
    d.SubFilesFull = false;
    bool scanned = (d.Indirect && CheckInd(d, StripPath(fn))) ? SubFileReload(e, fn, o.text.view())
                                                               : FullLoad(e, fn, o.text.view());
    ReportLimits(e);
    // A load that ended early keeps the partial state the scan built.
    if (scanned && MakeCurrent(e, fn, o)) e.surface.FileLoaded();
    return true;
}

}  // namespace quillet
