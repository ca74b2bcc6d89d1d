// SPDX-License-Identifier: GPL-3.0-or-later
// A kind of document besides Info files (a man page): it claims the names of its
// documents and reads each as one text to show, with its links, its emphasis and its
// parts. The node jump hands it every reference whose file part it claims.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/document_view.h"
#include "platform/message.h"

namespace quillet {

// A heading of a document read whole: its title and where its line starts.
struct DocumentPart {
    std::string title;
    int32_t offset = 0;
    int level = 1;  // 1 for a part, 2 for a part within one
    bool operator==(const DocumentPart& o) const {
        return title == o.title && offset == o.offset && level == o.level;
    }
};

struct SourcedDocument {
    std::string title;            // the caption's name for it: "ls(1)"
    std::string path;             // the file it was made from ("" when not known)
    std::string text;             // UTF-8
    std::vector<LinkMark> links;  // targets are references the node jump takes
    std::vector<StyleRun> styles;
    std::vector<DocumentPart> parts;
};

class DocumentSource {
  public:
    virtual ~DocumentSource() = default;
    // Whether `name` (the file part of a reference, or a reference written whole) names one
    // of this source's documents.
    virtual bool Claims(const std::string& name) const = 0;
    // Reads the document made for a view `columns` characters wide; false with a message
    // for the reader when it cannot be had, false without one when `cancel` turned true
    // first (it may be null).
    virtual bool Read(const std::string& name, int columns, SourcedDocument& out, Message& message,
                      const std::atomic<bool>* cancel) = 0;
    // The references to this source's documents that a node of another kind makes
    // ("grep(1)" in an Info node), as links, in text order.
    virtual std::vector<LinkMark> ReferencesIn(const std::string& text) const {
        (void)text;
        return {};
    }
};

// `links` with the references every source finds in `text` added where they meet no link
// already there, all in text order.
void AddSourceReferences(const std::vector<DocumentSource*>& sources, const std::string& text,
                         std::vector<LinkMark>& links);

}  // namespace quillet
