// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sourced_jump.h"

#include <algorithm>

#include "core/document_source.h"
#include "core/node_jump.h"
#include "core/presentation.h"
#include "platform/dialogs.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

// Puts a text that a DocumentSource reads into the same DocumentState an Info document uses, as
// one node in slot 0 whose parts are places to move to. SourceFor picks the first source that
// claims a name; the GoToSourced taking a source then reads the text, replaces the state, fills
// the view and settles the history. ReformatSourced goes through that same path for a new width
// and puts the caret back. The other GoToSourced and GoToPart move within the text in hand through
// ShowPart. LeaveSourced empties the state again.
DocumentSource* SourceFor(const Engine& e, const std::string& name) {
    for (DocumentSource* s : e.sources)
        if (s && s->Claims(name)) return s;
    return nullptr;
}

void AddSourceReferences(const std::vector<DocumentSource*>& sources, const std::string& text,
                         std::vector<LinkMark>& links) {
    bool added = false;
    for (const DocumentSource* s : sources) {
        if (!s) continue;
        for (LinkMark& m : s->ReferencesIn(text)) {
            // Ranges are half-open: a link at 10 of length 5 meets one at 14 but not one at 15.
            // Links added in earlier rounds are tested too, so where two sources claim the same
            // stretch the earlier source wins.
            const bool meets = std::any_of(links.begin(), links.end(), [&](const LinkMark& l) {
                return m.offset < l.offset + l.length && l.offset < m.offset + m.length;
            });
            if (meets) continue;
            links.push_back(std::move(m));
            added = true;
        }
    }
    if (added) {
        // New links were appended at the end, so the order by offset has to be restored.
        std::stable_sort(links.begin(), links.end(),
                         [](const LinkMark& a, const LinkMark& b) { return a.offset < b.offset; });
    }
}

void LeaveSourced(DocumentState& d) {
    d.Sourced = false;
    d.Parts.clear();
    d.SourcedPath.clear();
    d.SourcedStyles.clear();
    d.CurFile.clear();
    d.NodeText.clear();
    d.NodeLinks.clear();
    d.FileText = SharedText();
    d.LastNode = 0;
    d.Nodes[0] = NodeSlot();
}

// Everything is read into a local document first, and the document's fields are replaced after the
// read has succeeded, so a failure leaves the one in hand. With `update` the visit is recorded;
// without it the place kept for the current history entry is restored.
bool GoToSourced(Engine& e, DocumentSource& source, const NodeRef& ref, bool update) {
    DocumentState& d = *e.doc;
    KeepPlace(e);
    e.surface.LoadingStarted();
    SourcedDocument doc;
    Message message;
    const int columns = e.view.Columns();
    bool read = false;
    // The formatter may take seconds: the window is not held up meanwhile.
    e.surface.RunFormatting([&](const std::atomic<bool>& cancel) {
        read = source.Read(ref.file, columns, doc, message, &cancel);
    });
    if (!read) {
        e.surface.LoadingEnded();
        // An empty message means the failure is passed on to the caller without a dialog.
        if (!message.empty()) e.dialogs.Tell(message);
        return false;
    }
    // The Info document in hand, if any, is let go: this one is a text of its own. The
    // current directory stays, for the "(manual)" references it makes.
    d.Indirect = false;
    d.Deferred = false;
    d.Background.reset();
    d.MainFile.clear();
    d.CurFile = ref.file;
    d.Coding.clear();
    d.Anchors.clear();
    d.AnchorIndex.clear();
    d.TreeBuilt = false;
    d.IndexBuilt = false;
    d.NextNode.clear();
    d.PrevNode.clear();
    d.UpNode.clear();
    d.LastNode = 0;
    d.Nodes[0] = NodeSlot{doc.title, 0, std::string(), -1};
    d.CurNode = FormatNodeRef(NodeRef::InFile(ref.file, doc.title));
    d.Sourced = true;
    d.Parts = std::move(doc.parts);
    d.SourcedPath = std::move(doc.path);
    // This takes a copy, so it must come before the next line moves the text away; the links are
    // likewise copied first and moved into `shown` later.
    d.FileText = SharedText(doc.text);
    d.NodeText = std::move(doc.text);
    d.NodeLinks = doc.links;

    ShownText shown = e.view.ShowsCharacters() ? PresentPlainText(d.NodeText) : ShownText();
    shown.links = std::move(doc.links);
    d.SourcedStyles = doc.styles;
    d.SourcedColumns = columns;
    shown.styles = std::move(doc.styles);
    e.view.ShowNodeText(d.NodeText, std::move(shown));
    e.commands.SetPrevious(false);
    e.commands.SetNext(d.Parts.size() > 1);
    e.commands.SetUp(false);

    const NodeRef visit = NodeRef::InFile(ref.file);
    if (update) {
        RecordVisit(d, visit);
    } else if (d.HistPos >= 1) {
        const ViewPlace& p = d.Places[static_cast<size_t>(d.HistPos)];
        // A negative caret means that no place is kept for this entry. The caret is clamped
        // because the text may be shorter this time: 5000 in a text of 4200 bytes becomes 4200.
        if (p.caret >= 0) {
            e.view.SetSelStart(std::min<int32_t>(p.caret, static_cast<int32_t>(d.NodeText.size())));
            e.view.ScrollToTop(p.top);
        }
    }
    d.ShownNode = visit;
    // Set once the visit is recorded, so that it names this text's own entry; ReformatSourced does
    // nothing while it is below 1.
    d.ShownEntry = d.HistPos;
    e.surface.LoadingEnded();
    e.surface.NodeShown(d.NodeNames(0));
    ShowHistoryStates(e);
    return true;
}

namespace {

// Brings the part to the top with the caret at its start; Next and Previous follow.
void ShowPart(Engine& e, const DocumentPart& to) {
    const DocumentState& d = *e.doc;
    e.view.SetSelStart(to.offset);
    e.view.ScrollToTop(to.offset);
    const bool later = std::any_of(d.Parts.begin(), d.Parts.end(),
                                   [&](const DocumentPart& p) { return p.offset > to.offset; });
    e.commands.SetNext(later);
    // Compares addresses, so `to` must be an element of d.Parts itself; a copy would turn Previous
    // on even for the first part.
    e.commands.SetPrevious(&to != &d.Parts.front());
}

}  // namespace

bool GoToSourced(Engine& e, const NodeRef& ref, bool update) {
    DocumentState& d = *e.doc;
    DocumentSource* source = SourceFor(e, d.CurFile);
    // The top is reached by reading the document again through its source. A jump to a part,
    // below, just moves the caret and the view and records no visit.
    if (source && (ref.node.empty() || ref.node == "Top"))
        return GoToSourced(e, *source, NodeRef::InFile(d.CurFile), update);
    // A part's title (the Contents page's entries): the first part of that title.
    for (const DocumentPart& p : d.Parts) {
        if (p.title != ref.node) continue;
        ShowPart(e, p);
        return true;
    }
    e.dialogs.Tell({MessageId::NodeNotFound, {ref.node}});
    return false;
}

bool ReformatSourced(Engine& e) {
    DocumentState& d = *e.doc;
    if (!d.Sourced || d.ShownEntry < 1 || e.view.Columns() == d.SourcedColumns) return false;
    DocumentSource* source = SourceFor(e, d.CurFile);
    if (!source) return false;
    // The caret's place as its part and its share of the part: the text is laid out anew.
    const int32_t caret = e.view.SelStart();
    size_t part = 0;
    double share = 0;
    for (size_t i = 0; i < d.Parts.size(); ++i) {
        // Stopping at the first later part relies on the parts being in order of offset.
        if (d.Parts[i].offset > caret) break;
        part = i;
    }
    if (!d.Parts.empty()) {
        const int32_t from = d.Parts[part].offset;
        const int32_t to = part + 1 < d.Parts.size() ? d.Parts[part + 1].offset
                                                     : static_cast<int32_t>(d.NodeText.size());
        // With a part from 1000 to 3000 and the caret at 1500 the share is 0.25; if the part then
        // runs from 1200 to 3600, the caret goes to 1800 and back to the start of that line. An
        // empty part gives 0 instead of dividing by zero.
        share = to > from ? double(caret - from) / double(to - from) : 0;
    }
    // Counted before the jump replaces d.Parts. If the new layout has another number of parts, the
    // index may no longer mean the same part, and the place GoToSourced restored is left as it is.
    const size_t parts = d.Parts.size();
    if (!GoToSourced(e, *source, NodeRef::InFile(d.CurFile), false)) return false;
    if (d.Parts.size() == parts && part < parts) {
        const int32_t from = d.Parts[part].offset;
        const int32_t to = part + 1 < d.Parts.size() ? d.Parts[part + 1].offset
                                                     : static_cast<int32_t>(d.NodeText.size());
        int32_t at = from + static_cast<int32_t>(share * (to - from));
        // At the start of its line.
        while (at > from && d.NodeText[static_cast<size_t>(at) - 1] != '\n') --at;
        e.view.SetSelStart(at);
        e.view.ScrollToTop(at);
    }
    return true;
}

// Both comparisons are strict, so a part starting right at the caret is passed over. With parts at
// 0, 100 and 250, a caret at 100 goes on to 250 or back to 0, while from 130 going back leads to
// 100, the start of the part it is in.
bool GoToPart(Engine& e, int step) {
    const DocumentState& d = *e.doc;
    if (!d.Sourced || d.Parts.empty()) return false;
    const int32_t caret = e.view.SelStart();
    const DocumentPart* to = nullptr;
    if (step > 0) {
        for (const DocumentPart& p : d.Parts)
            if (p.offset > caret) {
                to = &p;
                break;
            }
    } else {
        for (auto it = d.Parts.rbegin(); it != d.Parts.rend(); ++it)
            if (it->offset < caret) {
                to = &*it;
                break;
            }
    }
    if (!to) return false;
    ShowPart(e, *to);
    return true;
}

}  // namespace quillet
