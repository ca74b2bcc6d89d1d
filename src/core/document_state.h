// The one record of the document in hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/node_ref.h"
#include "core/shared_text.h"
#include "platform/document_view.h"

namespace quillet {

constexpr int kNodeSlots = 3001;     // 0 to 3000
constexpr int kHistorySlots = 1001;  // 0 to 1000; slot 0 never used
constexpr int kCacheSlots = 101;     // 0 to 100
constexpr int kSubFileSlots = 101;   // 0 to 100

// One entry of the node table.
struct NodeSlot {
    std::string name;  // as written in the header's node field
    int32_t pos = 0;   // 1-based position of the header line minus 3, in the text holding it
    std::string up;    // the header's up field, "" when none
    std::string file;  // the sub-file holding the node, as the indirect table names it
};

// A point inside a node that references may name, kept from the tag table.
struct Anchor {
    std::string name;
    std::string node;      // the node whose "Node:" line comes last before it
    int64_t distance = 0;  // bytes from that node's offset to the anchor's
};

struct DocumentState {
    SharedText FileText;
    std::string NodeText;
    std::vector<LinkMark> NodeLinks;  // the links of the node shown, in text order
    std::array<NodeSlot, kNodeSlots> Nodes;
    int16_t LastNode = 0;
    std::array<NodeRef, kHistorySlots> History;
    // Where the caret was in each history entry's node when the reader left it, so that
    // Back and Forward return to that place (0, the top, until it is left).
    std::array<int32_t, kHistorySlots> HistoryCarets{};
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
    std::array<std::string, kSubFileSlots> SubFiles;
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
    std::string& NodeFiles(int i) { return Nodes[static_cast<size_t>(i)].file; }
    const std::string& NodeFiles(int i) const { return Nodes[static_cast<size_t>(i)].file; }
    // The name the document is known by: the main file of a split document, else the file.
    const std::string& DocumentFile() const { return Indirect ? MainFile : CurFile; }

    // Beyond the classic record: anchors of the tag table, and the coding that the
    // file's trailer declares ("" when none), for display.
    std::vector<Anchor> Anchors;
    std::unordered_map<std::string, size_t> AnchorIndex;  // first anchor of each name
    std::string Coding;
    // The path actually read for each name asked for (name + ".gz" when only that exists).
    std::unordered_map<std::string, std::string> ReadPaths;
    // Capacity limits met during the load in progress, so that each is reported once.
    bool NodesFull = false;
    bool SubFilesFull = false;
};

void SetCurDir(DocumentState& doc, const std::string& st);
bool CheckInd(const DocumentState& doc, const std::string& fn);

}  // namespace quillet
