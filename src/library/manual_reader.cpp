// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/manual_reader.h"

#include "core/engine.h"
#include "core/file_cache.h"
#include "core/info_loader.h"
#include "core/node_reader.h"
#include "lib/string_helpers.h"
#include "platform/document_view.h"
#include "platform/file_access.h"
#include "platform/headless.h"

namespace quillet {

namespace {

// A view that keeps nothing: the reader wants the node's bytes, which the node reader
// leaves in NodeText, not what a screen would draw for them.
class NoView : public DocumentView {
  public:
    void Show(const std::string&, ShownText) override {}
    const std::string& Text() const override { return empty_; }
    int32_t SelStart() const override { return 0; }
    void SetSelStart(int32_t) override {}
    int32_t SelLength() const override { return 0; }
    void SetSelLength(int32_t) override {}
    std::string SelText() const override { return std::string(); }
    int32_t Find(const std::string&, int32_t, bool) override { return -1; }
    void SetFocus() override {}
    void ScrollToCaret() override {}
    void ShowLine(int32_t, int32_t) override {}
    bool ShowsCharacters() const override { return false; }

  private:
    std::string empty_;
};

// Only these messages make a manual unreadable; the others (a table's capacity) leave
// what was read usable, though not whole.
bool IsFailure(const Message& message) {
    return message.id == MessageId::ErrorOpening || message.id == MessageId::InvalidFormat ||
           message.id == MessageId::InvalidNodeFormat;
}

}  // namespace

ManualText ReadManualNodes(const std::string& path, const NodeSink& each) {
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    NoView view;
    NoCommands commands;
    Engine e(Disk(), dialogs, surface, view, commands);
    DocumentState& d = *e.doc;
    d.CacheCount = -1;
    d.CurDir = GetPath(path);

    ManualText out;
    if (!OpenFile(e, path)) return out;
    for (const Message& m : dialogs.told) {
        if (IsFailure(m)) return out;
        if (m.id == MessageId::TooManyNodes || m.id == MessageId::TooManySubFiles)
            out.pastCapacity = true;
    }
    if (d.LastNode < 0) return out;
    out.ok = true;
    out.coding = d.Coding;
    for (int i = 0; i <= d.LastNode; ++i) {
        size_t before = dialogs.messages.size();
        if (d.Indirect) {
            // As the node jump does: the node's sub-file (or the main file) becomes current.
            const std::string& holder = d.NodeFiles(i).empty() ? d.MainFile : d.NodeFiles(i);
            if (holder != d.CurFile && !OpenFileLite(e, d.CurDir + holder)) {
                out.unread.push_back(d.NodeNames(i));
                continue;
            }
        }
        d.NodeText.clear();
        ReadSection(e, d.NodePos(i));
        if (dialogs.messages.size() != before) {
            out.unread.push_back(d.NodeNames(i));
            continue;
        }
        if (!each(out.coding, ManualNode{d.NodeNames(i), std::move(d.NodeText)})) break;
    }
    return out;
}

}  // namespace quillet
