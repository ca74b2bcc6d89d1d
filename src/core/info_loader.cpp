// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/info_loader.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <exception>
#include <memory>
#include <unordered_map>

#include "core/file_cache.h"
#include "core/header_fields.h"
#include "core/info_scan.h"
#include "core/sub_file_prefetch.h"
#include "core/text_budget.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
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
bool TagEntry(std::string_view line, std::string_view prefix, std::string_view& name,
              int64_t& offset) {
    const size_t plen = prefix.size();
    if (line.compare(0, plen, prefix) != 0) return false;
    size_t del = line.rfind('\x7f');
    if (del == std::string_view::npos || del < plen) return false;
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
// table stays as it is. Anchors follow their node to its new slot by name.
bool SubFileReload(Engine& e, int32_t sub, std::string_view text) {
    DocumentState& d = *e.doc;
    std::unordered_map<int32_t, std::string> anchored;  // old slot -> its name, each once
    for (const Anchor& a : d.Anchors) {
        if (a.node >= 0 && a.node <= d.LastNode) anchored.emplace(a.node, d.NodeNames(a.node));
    }
    d.LastNode = -1;
    bool ok = ScanSubFileNodes(e, text, sub, false);
    std::unordered_map<std::string_view, int32_t> slotOf;
    for (int i = d.LastNode; i >= 0; --i) slotOf[d.NodeNames(i)] = i;  // the first of each name
    for (Anchor& a : d.Anchors) {
        auto old = anchored.find(a.node);
        auto now = old == anchored.end() ? slotOf.end() : slotOf.find(old->second);
        a.node = now == slotOf.end() ? -1 : now->second;
    }
    return ok;
}

// A sub-file name that would be read from outside the document's folder: an absolute
// name, one with a ".." component, or one holding a NUL (which the system would cut).
bool LeavesFolder(const std::string& name) {
    if (!name.empty() && IsPathSeparator(name[0])) return true;
    if (name.find('\0') != std::string::npos) return true;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsPathSeparator(name[i])) {
            if (name.compare(start, i - start, "..") == 0) return true;
            start = i + 1;
        }
    }
    return false;
}

// The full load reads the text line by line in one of three modes.
enum class Mode { Normal, TagTable, Indirect };
enum class Step { Go, Done, Failed };

struct FullScan {
    FullScan(Engine& engine, const std::string& file, std::string_view t)
        : e(engine), fn(file), text(t) {}
    Engine& e;
    const std::string& fn;
    std::string_view text;
    Mode mode = Mode::Normal;
    size_t pos = 0;
    bool pendingMarker = false;  // the indirect table just ended at a separator line
    bool prevSeparator = false;  // tag table: the previous (stripped) line was 0x1F
    bool lastAdded = false;      // the latest "node" field found a slot
    // Tag table: the names of its "Node:" entries, each once, and for each anchor the
    // entry it belongs to; resolved to node slots when the scan ends.
    // The names view the text, or `copies` for lines that needed their CRs removed.
    std::vector<std::string_view> tagNodes;
    std::deque<std::string> copies;
    std::vector<size_t> anchorTagNode;
    int64_t tagNodeOffset = 0;
    std::string scratch;
    std::shared_ptr<SubFilePrefetch> prefetch;  // the indirect table's sub-files, read ahead
    ReusedBuffer reused;                        // the sub-files' texts, streamed (subFileStream)
    // Deferred: the indirect table's sub-files are named, not read, and the tables are kept
    // as hints; whatever would end or limit the load then gives it up for a full one
    // (fallBack), with no message yet.
    bool deferred = false;
    bool fallBack = false;

    // The next whole line from pos, its carriage returns removed; false at the end. The
    // line views the text, or `scratch` until the next call.
    bool NextLine(std::string_view& line) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) return false;
        line = WithoutCr(text.substr(pos, end - pos), scratch);
        pos = end + 1;
        return true;
    }
    bool InScratch(std::string_view v) const {
        return !scratch.empty() && v.data() >= scratch.data() &&
               v.data() <= scratch.data() + scratch.size();
    }
};

// The sub-files the indirect table starting at s.pos will ask for, in its order, as
// IndirectStep reads it: up to the separator line, lines with a colon, no more than the
// table holds, none after a name that leaves the folder. Only the real disk is read from
// several threads at once; other file systems are read in order.
void StartPrefetch(FullScan& s) {
    if (s.deferred || &s.e.files != &Disk()) return;
    // The rest of a document read in the background is taken from there.
    if (s.prefetch) return;
    DocumentState& d = *s.e.doc;
    std::vector<std::string> paths;
    std::unordered_map<std::string, bool> seen;
    std::string scratch;
    int32_t last = d.LastSubFile;
    for (size_t pos = s.pos;;) {
        size_t end = s.text.find('\n', pos);
        if (end == std::string_view::npos) break;
        std::string_view line = WithoutCr(s.text.substr(pos, end - pos), scratch);
        pos = end + 1;
        if (IsSeparatorLine(line)) break;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (last + 1 >= kSubFileSlots) break;
        ++last;
        std::string name(line.substr(0, colon));
        if (LeavesFolder(name)) break;
        std::string path = d.DocDir + name;
        if (!HeldInMemory(s.e, path) && seen.emplace(path, true).second)
            paths.push_back(std::move(path));
    }
    // Streamed plain sub-files are read in turn into one buffer, which fills no fresh
    // memory; compressed ones still are inflated on several threads.
    if (s.e.subFileStream) {
        FileSystem::ReadPlan plan = s.e.files.PlanReads(paths);
        if (plan.compressed * 2 < paths.size()) {
            s.reused.Reserve(plan.largestPlain);
            return;
        }
    }
    if (paths.size() > 1)
        s.prefetch = std::make_unique<SubFilePrefetch>(s.e.files, std::move(paths));
}

// CacheFile for a sub-file whose text is handed on and not kept: read into the scan's one
// buffer, with the same outcome, messages and node table.
int32_t StreamSubFile(FullScan& s, const std::string& fn, int32_t sub) {
    Engine& e = s.e;
    std::string_view text;
    ReadOutcome r = e.files.ReadReusing(fn, s.reused, text);
    if (r.status != ReadStatus::Ok || text.size() >= kFileSizeLimit) {
        e.dialogs.Tell({MessageId::ErrorOpening, {}});
        e.surface.LoadingEnded();
        return 0;
    }
    e.doc->ReadPaths[fn] = r.actualPath;
    if (!ScanSubFileNodes(e, text, sub, true)) return 0;
    e.subFileStream(sub, text);
    return static_cast<int32_t>(text.size());
}

// CacheFile for a sub-file that may have been read ahead: the same outcome, messages and
// state, without waiting for the disk when it was.
int32_t CacheSubFile(FullScan& s, const std::string& fn, int32_t sub) {
    const bool held = HeldInMemory(s.e, fn);
    SubFilePrefetch::Result* r = s.prefetch && !held ? s.prefetch->Take(fn) : nullptr;
    if (s.e.subFileStream && !r) {
        if (!held) return StreamSubFile(s, fn, sub);
        int32_t size = CacheFile(s.e, fn, true, sub);
        if (size > 0)
            s.e.subFileStream(sub, s.e.doc->SubFileTexts[static_cast<size_t>(sub)].view());
        return size;
    }
    if (!r) return CacheFile(s.e, fn, true, sub);
    if (r->error) std::rethrow_exception(r->error);
    if (!r->ok) {
        s.e.dialogs.Tell({MessageId::ErrorOpening, {}});
        s.e.surface.LoadingEnded();
        return 0;
    }
    DocumentState& d = *s.e.doc;
    d.ReadPaths[fn] = r->actualPath;
    const int32_t size = static_cast<int32_t>(r->text.size());
    if (s.e.subFileStream) {
        // Inflated ahead, handed on, let go.
        if (!AddNodes(s.e, r->nodes, sub, true)) return 0;
        s.e.subFileStream(sub, r->text.view());
        r->text = SharedText();
        return size;
    }
    d.SubFileTexts[static_cast<size_t>(sub)] = r->text;
    if (!AddNodes(s.e, r->nodes, sub, true)) return 0;
    AddCache(s.e, fn, r->text);
    return size;
}

// Normal mode: the marker line after the next separator line starts a table, ends the
// scan at the trailer, or is a node header.
Step NormalStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    size_t m = s.pendingMarker ? s.pos : NextSeparatorLine(s.text, s.pos);
    s.pendingMarker = false;
    if (m == std::string_view::npos) return Step::Done;
    for (size_t more = 0; m < s.text.size() && SeparatorLineAt(s.text, m, more);) m = more;
    s.pos = m;
    std::string_view line;
    if (!s.NextLine(line)) return Step::Done;
    if (KeyIs(line, "tag table:")) {
        s.mode = Mode::TagTable;
        s.prevSeparator = false;
    } else if (KeyIs(line, "indirect:")) {
        s.mode = Mode::Indirect;
        d.Indirect = true;
        d.MainFile = StripPath(s.fn);
        d.MainPath = s.fn;
        d.DocDir = GetPath(s.fn);
        d.MainText = d.FileText;
        StartPrefetch(s);
    } else if (KeyIs(line, "local variables:")) {
        // The file's trailer: the scan ends here; keep its coding for display.
        if (d.Coding.empty()) d.Coding = TrailerCoding(s.text, s.pos);
        return Step::Done;
    } else {
        HeaderResult r =
            ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
                if (KeyIs(key, "node")) {
                    s.lastAdded = AddNode(s.e, value, NodePosition(s.text, m), -1);
                } else if (KeyIs(key, "up") && s.lastAdded) {
                    d.NodeUps(d.LastNode) = std::string(value);
                }
                return true;
            });
        if (r == HeaderResult::Invalid) {
            if (s.deferred && d.Indirect) {
                s.fallBack = true;
                return Step::Failed;
            }
            s.e.dialogs.Tell({MessageId::InvalidFormat, {}});
            return Step::Failed;
        }
    }
    return Step::Go;
}

// Tag table: up to "End Tag Table" after a separator line; keeps the anchors.
Step TagTableStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    std::string_view line;
    if (!s.NextLine(line)) return Step::Done;
    if (s.prevSeparator && KeyIs(line, "end tag table")) {
        s.mode = Mode::Normal;
    } else {
        std::string_view name;
        int64_t offset = 0;
        if (TagEntry(line, "Node: ", name, offset)) {
            if (s.InScratch(name))
                name = (s.deferred ? d.Hints.copies : s.copies).emplace_back(name);
            s.tagNodes.push_back(name);
            s.tagNodeOffset = offset;
            if (s.deferred) d.Hints.entries.push_back({name, offset});
        } else if (!s.tagNodes.empty() && TagEntry(line, "Ref: ", name, offset)) {
            d.Anchors.push_back(Anchor{std::string(name), -1, offset - s.tagNodeOffset});
            s.anchorTagNode.push_back(s.tagNodes.size() - 1);
            if (s.deferred) {
                if (s.InScratch(name)) name = d.Hints.copies.emplace_back(name);
                d.Hints.entries.push_back({name, offset});
            }
        }
    }
    s.prevSeparator = IsSeparatorLine(line);
    return Step::Go;
}

// Indirect table: each line names a sub-file, which is read and scanned at once.
Step IndirectStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    std::string_view line;
    if (!s.NextLine(line)) return Step::Done;
    if (IsSeparatorLine(line)) {
        s.mode = Mode::Normal;
        s.pendingMarker = true;
        return Step::Go;
    }
    size_t colon = line.find(':');
    // A line without a colon names no sub-file; it is passed over.
    if (colon == std::string::npos) return Step::Go;
    if (d.LastSubFile + 1 >= kSubFileSlots) {
        d.SubFilesFull = true;
        s.fallBack = s.deferred;
        return Step::Go;
    }
    ++d.LastSubFile;
    const size_t slot = static_cast<size_t>(d.LastSubFile);
    std::string& sub = d.SubFiles[slot];
    sub.assign(line.data(), colon);
    // Sub-files come from the document's folder or below it; the name as written decides
    // (links placed there stay usable). Any other is reported as an unreadable sub-file.
    d.SubFilePaths[slot] = d.DocDir + sub;
    if (LeavesFolder(sub)) {
        d.SubFilePaths[slot].clear();
        if (s.deferred) {
            s.fallBack = true;
            return Step::Failed;
        }
        s.e.dialogs.Tell({MessageId::ErrorOpening, {}});
        s.e.surface.LoadingEnded();
        return Step::Failed;
    }
    if (s.deferred) {
        // "name: offset", the offset where the sub-file's text starts in the whole.
        std::string_view rest = line.substr(colon + 1);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        int64_t start = -1;
        if (std::from_chars(rest.data(), rest.data() + rest.size(), start).ec != std::errc())
            start = -1;
        d.Hints.starts.push_back(start);
        d.Hints.read.push_back(0);
        return Step::Go;
    }
    return CacheSubFile(s, d.SubFilePaths[slot], d.LastSubFile) == 0 ? Step::Failed : Step::Go;
}

// Anchors name the node table slot of their node, found once the whole table is known;
// the index by name views the names the anchors hold.
void ResolveAnchors(DocumentState& d, const FullScan& s) {
    std::unordered_map<std::string_view, int32_t> slotOf;
    for (int i = d.LastNode; i >= 0; --i) slotOf[d.NodeNames(i)] = i;  // the first of each name
    for (size_t k = 0; k < d.Anchors.size(); ++k) {
        auto it = slotOf.find(s.tagNodes[s.anchorTagNode[k]]);
        d.Anchors[k].node = it == slotOf.end() ? -1 : it->second;
        d.AnchorIndex.emplace(d.Anchors[k].name, k);
        if (s.deferred) d.Hints.anchorNodes.emplace_back(s.tagNodes[s.anchorTagNode[k]]);
    }
}

// The anchors of a deferred document, placed again in the node table as it now is.
void PlaceAnchorsAgain(DocumentState& d) {
    std::unordered_map<std::string_view, int32_t> slotOf;
    for (int i = d.LastNode; i >= 0; --i) slotOf[d.NodeNames(i)] = i;
    for (size_t k = 0; k < d.Anchors.size() && k < d.Hints.anchorNodes.size(); ++k) {
        auto it = slotOf.find(d.Hints.anchorNodes[k]);
        d.Anchors[k].node = it == slotOf.end() ? -1 : it->second;
    }
}

// Full load: the three-state scan. False when the load ended early (the message shown).
// Deferred (fallBack given), a split document's sub-files are only named and the tables
// kept as hints; fallBack tells that a full load must be made instead. Finishing a
// document so loaded, `background` is the rest of it already being read, and the
// document shown is the same one: what the front end built for it stays.
bool FullLoad(Engine& e, const std::string& fn, std::string_view text, bool* fallBack = nullptr,
              bool finishing = false, std::shared_ptr<SubFilePrefetch> background = nullptr) {
    DocumentState& d = *e.doc;
    d.Deferred = false;
    d.Background.reset();
    d.Hints.Clear();
    d.Indirect = false;
    d.LastSubFile = -1;
    d.LastNode = -1;
    d.TreeBuilt = false;
    d.IndexBuilt = false;
    d.AnchorIndex.clear();
    d.Anchors.clear();
    d.Coding.clear();
    d.MainPath.clear();
    d.MainText = SharedText();
    d.SubFileTexts.clear();
    d.Released.clear();
    if (!finishing) e.surface.DocumentCleared();

    FullScan s(e, fn, text);
    s.deferred = fallBack != nullptr;
    s.prefetch = std::move(background);
    for (;;) {
        Step st = s.mode == Mode::Normal     ? NormalStep(s)
                  : s.mode == Mode::TagTable ? TagTableStep(s)
                                             : IndirectStep(s);
        if (st != Step::Go) {
            ResolveAnchors(d, s);
            if (s.deferred) {
                *fallBack = s.fallBack;
                d.Deferred = d.Indirect && !s.fallBack;
                if (!d.Deferred) d.Hints.Clear();
            }
            return st == Step::Done;
        }
    }
}

void ReportLimits(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.NodesFull) e.dialogs.Tell({MessageId::TooManyNodes, {}});
    if (d.SubFilesFull) e.dialogs.Tell({MessageId::TooManySubFiles, {}});
    d.NodesFull = false;
    d.SubFilesFull = false;
}

}  // namespace

bool ReadSubFileFor(Engine& e, const std::string& name) {
    DocumentState& d = *e.doc;
    if (!d.Deferred) return false;
    const int32_t k = d.Hints.SubFileOf(name);
    if (k < 0 || k > d.LastSubFile || static_cast<size_t>(k) >= d.Hints.read.size()) return false;
    const size_t slot = static_cast<size_t>(k);
    // Read once: a name the sub-file proved not to hold is the full load's to look for.
    if (d.Hints.read[slot]) return false;
    d.Hints.read[slot] = 1;
    Obtained o = ObtainText(e, d.SubFilePaths[slot]);
    if (!o.ok) return false;
    // Kept whatever it holds, so that the full load does not read it again.
    if (!o.fromCache) AddCache(e, d.SubFilePaths[slot], o.text);
    SubFileNodes nodes;
    CollectNodes(o.text.view(), nodes);
    // A malformed sub-file is the full load's to report, at its place in the order.
    if (nodes.invalid) return false;
    bool there = false;
    for (const SubFileNodes::Field& f : nodes.fields) there = there || (!f.up && f.value == name);
    auto anchor = d.AnchorIndex.find(name);
    const bool anchored =
        anchor != d.AnchorIndex.end() && anchor->second < d.Hints.anchorNodes.size();
    for (const SubFileNodes::Field& f : nodes.fields)
        there = there || (anchored && !f.up && f.value == d.Hints.anchorNodes[anchor->second]);
    if (!there) return false;
    d.SubFileTexts[slot] = o.text;
    if (!AddNodes(e, nodes, k, true) || d.NodesFull) {
        d.NodesFull = false;
        return false;
    }
    PlaceAnchorsAgain(d);
    // The window reads the rest while the reader reads this node.
    if (e.restReadInBackground && !d.Background && &e.files == &Disk()) {
        std::vector<std::string> paths;
        std::unordered_map<std::string, bool> seen;
        for (int32_t i = 0; i <= d.LastSubFile; ++i) {
            const std::string& path = d.SubFilePaths[static_cast<size_t>(i)];
            if (!HeldInMemory(e, path) && seen.emplace(path, true).second) paths.push_back(path);
        }
        if (!paths.empty())
            d.Background = std::make_shared<SubFilePrefetch>(e.files, std::move(paths),
                                                             e.restReadInBackground);
    }
    return true;
}

void FinishLoad(Engine& e) {
    DocumentState& d = *e.doc;
    // What needs the whole document needs every text it let go while behind others.
    RestoreTexts(e);
    if (!d.Deferred) return;
    // The full load over the main file's text as it was read, while the node shown stays.
    const SharedText shown = d.FileText;
    const SharedText main = d.MainText;
    const std::string path = d.MainPath;
    d.FileText = main;
    d.NodesFull = false;
    d.SubFilesFull = false;
    std::shared_ptr<SubFilePrefetch> background = std::move(d.Background);
    FullLoad(e, path, main.view(), nullptr, true, std::move(background));
    ReportLimits(e);
    d.FileText = shown;
}

void FinishLoadWhenRead(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.Deferred && d.Background && d.Background->AllRead()) FinishLoad(e);
}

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
        e.dialogs.Tell({MessageId::ErrorOpening, {}});
        e.surface.LoadingEnded();
        return false;
    }
    d.FileText = o.text;
    d.NodesFull = false;
    d.SubFilesFull = false;
    // A sub-file of the document in hand is known by the full name it was read under.
    const int32_t sub = SubFileOfPath(d, fn);
    bool scanned = false;
    if (sub >= 0) {
        // One sub-file loaded as a document of its own replaces any node table in the
        // making.
        d.Deferred = false;
        d.Background.reset();
        scanned = SubFileReload(e, sub, o.text.view());
    } else {
        bool fallBack = false;
        scanned = FullLoad(e, fn, o.text.view(), e.subFilesOnDemand ? &fallBack : nullptr);
        if (fallBack) {
            d.NodesFull = false;
            d.SubFilesFull = false;
            scanned = FullLoad(e, fn, o.text.view());
        }
    }
    ReportLimits(e);
    // A load that ended early keeps the partial state the scan built.
    bool current = false;
    if (scanned) current = sub >= 0 ? MakeDocumentFileCurrent(e, sub, o) : MakeCurrent(e, fn, o);
    if (current) e.surface.FileLoaded();
    return true;
}

}  // namespace quillet
