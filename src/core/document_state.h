// The one record of the document in hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/shared_text.h"

namespace quillet {

constexpr int kNodeSlots = 3001;     // 0 to 3000
constexpr int kHistorySlots = 1001;  // 0 to 1000; slot 0 never used
constexpr int kCacheSlots = 101;     // 0 to 100
constexpr int kSubFileSlots = 101;   // 0 to 100

// A point inside a node that references may name, kept from the tag table.
struct Anchor {
    std::string name;
    std::string node;      // the node whose "Node:" line comes last before it
    int64_t distance = 0;  // bytes from that node's offset to the anchor's
};

struct DocumentState {
    SharedText FileText;
    std::string NodeText;
    std::array<std::string, kNodeSlots> NodeNames;
    std::array<int32_t, kNodeSlots> NodePos{};
    std::array<std::string, kNodeSlots> NodeUps;
    std::array<std::string, kNodeSlots> NodeFiles;
    int16_t LastNode = 0;
    std::array<std::string, kHistorySlots> History;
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
int16_t CheckInd(const DocumentState& doc, const std::string& fn);

}  // namespace quillet
