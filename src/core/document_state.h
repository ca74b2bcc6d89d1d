// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of the document in hand.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/document_source.h"
#include "core/growing_table.h"
#include "core/node_ref.h"
#include "core/shared_text.h"
#include "core/slot_table.h"
#include "core/sub_file_hints.h"
#include "platform/document_view.h"
#include "platform/read_ahead.h"

namespace quillet {

class SubFilePrefetch;

// The node and sub-file tables grow with the document up to these many slots, more
// than any real document needs; only a hostile one meets them.
constexpr int kNodeSlots = 1000000;   // 0 to 999999
constexpr int kHistorySlots = 1001;   // 0 to 1000; slot 0 never used
constexpr int kCacheSlots = 101;      // 0 to 100
constexpr int kSubFileSlots = 10000;  // 0 to 9999

// One entry of the node table.
struct NodeSlot {
    std::string name;  // as written in the header's node field
    int32_t pos = 0;   // 1-based position of the header line minus 3, in the text holding it
    std::string up;    // the header's up field, "" when none
    int32_t sub = -1;  // the slot of SubFiles holding the node; -1 for the main file
};

// Where the reader was in a node: the caret and the first byte shown at the top.
struct ViewPlace {
    int32_t caret = -1;  // -1: never left, shown from its top
    int32_t top = 0;
};

// A point inside a node that references may name, kept from the tag table.
struct Anchor {
    std::string name;
    int32_t node = -1;     // the node table slot of the node whose "Node:" line comes last
                           // before it (the first node of that name); -1 when none
    int64_t distance = 0;  // bytes from that node's offset to the anchor's
};

struct DocumentState {
    SharedText FileText;
    std::string NodeText;
    std::vector<LinkMark> NodeLinks;  // the links of the node shown, in text order
    GrowingTable<NodeSlot> Nodes;
    int32_t LastNode = 0;
    SlotTable<NodeRef, kHistorySlots> History;
    int16_t HistPos = 0;
    int16_t HistLen = 0;
    std::string CurFile;
    std::string CurDir;
    std::string CurNode;
    std::string NextNode;
    std::string PrevNode;
    std::string UpNode;
    std::array<std::string, kCacheSlots> CacheNames;
    std::array<SharedText, kCacheSlots> CacheData;
    int16_t CacheCount = 0;
    GrowingTable<std::string> SubFiles;
    int32_t LastSubFile = 0;
    bool Indirect = false;
    std::string MainFile;
    bool TreeBuilt = false;
    bool IndexBuilt = false;

    // The node table's columns by slot number.
    std::string& NodeNames(int i) { return Nodes[static_cast<size_t>(i)].name; }
    const std::string& NodeNames(int i) const { return Nodes[static_cast<size_t>(i)].name; }
    int32_t& NodePos(int i) { return Nodes[static_cast<size_t>(i)].pos; }
    int32_t NodePos(int i) const { return Nodes[static_cast<size_t>(i)].pos; }
    std::string& NodeUps(int i) { return Nodes[static_cast<size_t>(i)].up; }
    const std::string& NodeUps(int i) const { return Nodes[static_cast<size_t>(i)].up; }
    // The sub-file holding node i, as the indirect table names it; "" for the main file.
    const std::string& NodeFiles(int i) const {
        int32_t s = Nodes[static_cast<size_t>(i)].sub;
        return s >= 0 && s < kSubFileSlots ? SubFiles[static_cast<size_t>(s)] : NoFile;
    }
    // The name the document is known by: the main file of a split document, else the file.
    const std::string& DocumentFile() const { return Indirect ? MainFile : CurFile; }

    // Beyond the classic record: anchors of the tag table, and the coding that the
    // file's trailer declares ("" when none), for display.
    std::vector<Anchor> Anchors;
    // The first anchor of each name; the keys view the names held in Anchors.
    std::unordered_map<std::string_view, size_t> AnchorIndex;
    std::string Coding;
    // The path actually read for each name asked for (name + ".gz" when only that exists).
    std::unordered_map<std::string, std::string> ReadPaths;
    // The node on screen, as (file)node, and the history entry it was reached by; the
    // place each entry's node was left at, for Back and Forward.
    NodeRef ShownNode;
    int16_t ShownEntry = 0;
    SlotTable<ViewPlace, kHistorySlots> Places;
    // The dir file whose cached text is the merged Directory ("" before it is made).
    std::string MergedDir;
    // Where the document's files are read from, fixed when the document loads: the main
    // file's full name and folder, and each sub-file's full name (that folder followed by
    // the name as the indirect table writes it).
    std::string MainPath;
    std::string DocDir;
    GrowingTable<std::string> SubFilePaths;
    // The texts the node table was scanned from, kept while the document is in hand, so
    // that every later read of a node (view, word search) sees exactly those bytes, also
    // when the cache had no room for them.
    SharedText MainText;
    GrowingTable<SharedText> SubFileTexts;
    // Capacity limits met during the load in progress, so that each is reported once.
    bool NodesFull = false;
    bool SubFilesFull = false;
    // A split document whose sub-files are read as its nodes are asked for: the node table
    // holds only the nodes of the files read so far, until FinishLoad reads the rest. The
    // main file's hints say where each node is; the rest may be on its way in the
    // background.
    bool Deferred = false;
    SubFileHints Hints;
    std::shared_ptr<SubFilePrefetch> Background;

    // Sub-file texts let go while the document was behind others (the open documents'
    // texts past their memory bound), by slot: what each was, to tell the file unchanged
    // when it is read again (RestoreTexts).
    struct ReleasedText {
        size_t bytes = 0;
        std::optional<FileIdentity> identity;  // of the file its text was read from
        bool current = false;                  // it was the current file's text
    };
    std::map<int32_t, ReleasedText> Released;

    // A document of another kind than Info (a man page) is in hand: its one text is the
    // node shown, its headings are its parts, `SourcedPath` the file it was made from.
    bool Sourced = false;
    std::vector<DocumentPart> Parts;
    std::string SourcedPath;
    std::vector<StyleRun> SourcedStyles;
    int SourcedColumns = 0;  // the view's width it was made for

    static const std::string NoFile;
};

// The text the nodes of sub-file slot i were scanned from, the one the view shows for them
// (the word search reads it too); empty for a slot that holds no sub-file of the document.
const SharedText& SubFileText(const DocumentState& doc, int32_t i);
// The slot of SubFiles whose full name is `path`; -1 when the document has none such.
int32_t SubFileOfPath(const DocumentState& doc, const std::string& path);

void SetCurDir(DocumentState& doc, const std::string& st);
bool CheckInd(const DocumentState& doc, const std::string& fn);

}  // namespace quillet
