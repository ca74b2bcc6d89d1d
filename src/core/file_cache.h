// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of every file text read during the run, and the two sub-file loaders.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"

namespace quillet {

SharedText GetCache(Engine& e, const std::string& fn);
// Adds a text under a key; once all slots are used the text is simply not kept.
void AddCache(Engine& e, const std::string& fn, const SharedText& dat);
// Reads sub-file slot `sub` of the document being loaded from its full name fn, keeps its
// text for the document and, with GetNodes, appends its nodes to the node table. The
// length of its text; 0 when it cannot be read, is malformed or is empty.
int32_t CacheFile(Engine& e, const std::string& fn, bool GetNodes, int32_t sub);
// True whenever a text was obtained, false when the file cannot be read.
bool OpenFileLite(Engine& e, const std::string& fn);
// Makes a file of the split document in hand current: sub-file slot `sub`, or the main
// file for -1. The text is the one its nodes were scanned from; the name recorded is the
// one the indirect table writes, in the document's folder.
bool OpenDocumentFile(Engine& e, int32_t sub);

// A text from the cache or, failing that, from disk.
struct Obtained {
    bool ok = false;
    bool fromCache = false;
    SharedText text;
    std::string actualPath;  // the path read (with ".gz" when only that exists)
};
Obtained ObtainText(Engine& e, const std::string& fn);

// Makes an obtained text the current file: its name and directory, the Details page and
// the cache. False, after "Invalid file format.", when the text holds no separator (it
// is then not cached and the preamble is not shown).
bool MakeCurrent(Engine& e, const std::string& fn, const Obtained& o);
// The same for a file of the split document in hand (sub-file slot `sub`, or the main file
// for -1), recorded by the name the indirect table writes, in the document's folder.
bool MakeDocumentFileCurrent(Engine& e, int32_t sub, const Obtained& o);

// Adds a node to the node table; false (and nothing written) when the table is full.
// With clearUp its Up starts empty; without, the slot's Up stays as it was.
bool AddNode(Engine& e, std::string_view name, int32_t pos, int32_t sub, bool clearUp = true);
// Appends the nodes of a sub-file's text: every line after a separator line is a header
// (up to the trailer). Up values are stored only withUps. A header field without ": "
// shows "Invalid file format." and gives false; the nodes before it stay.
bool ScanSubFileNodes(Engine& e, std::string_view text, int32_t sub, bool withUps);

// The same in two steps, the first without the engine (so that it can run on another
// thread): the node and up fields of a sub-file's headers in text order, then their entry
// into the node table.
struct SubFileNodes {
    struct Field {
        bool up = false;  // an up field, else a node field
        std::string_view value;
        int32_t pos = 0;  // a node's position
    };
    std::vector<Field> fields;
    bool invalid = false;            // a header field without ": " ended the scan
    std::deque<std::string> copies;  // values that could not view the text
};
void CollectNodes(std::string_view text, SubFileNodes& out);
bool AddNodes(Engine& e, const SubFileNodes& nodes, int32_t sub, bool withUps);

// True when ObtainText answers for fn without reading the disk.
bool HeldInMemory(Engine& e, const std::string& fn);

}  // namespace quillet
