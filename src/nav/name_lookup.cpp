// SPDX-License-Identifier: GPL-3.0-or-later
#include "nav/name_lookup.h"

#include <cctype>

#include "core/headless_engine.h"
#include "core/info_path.h"
#include "core/link_targets.h"
#include "core/merged_dir.h"
#include "core/node_jump.h"
#include "man/man_formatter.h"
#include "man/man_ref.h"
#include "nav/link_following.h"
#include "platform/document_view.h"

namespace quillet {

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool BeginsNoCase(const std::string& s, const std::string& head) {
    return s.size() >= head.size() && SameNoCase(s.substr(0, head.size()), head);
}

struct MenuItem {
    std::string label;
    std::string target;
};

// The menu entries of the node shown: label and target, in the node's order.
std::vector<MenuItem> MenuOf(const DocumentState& d) {
    std::vector<MenuItem> out;
    for (const LinkMark& m : d.NodeLinks) {
        if (m.kind != LinkKind::Menu || !m.target || m.length <= 0) continue;
        out.push_back({NormalizeTarget(d.NodeText.substr(static_cast<size_t>(m.offset),
                                                         static_cast<size_t>(m.length))),
                       *m.target});
    }
    return out;
}

// The best entry for a name: equal as written, equal without regard to case, the first
// beginning with it as written, the first beginning with it at all.
const MenuItem* PickEntry(const std::vector<MenuItem>& menu, const std::string& name) {
    if (name.empty()) return nullptr;
    for (int pass = 0; pass < 4; ++pass) {
        for (const MenuItem& m : menu) {
            bool hit = pass == 0   ? m.label == name
                       : pass == 1 ? SameNoCase(m.label, name)
                       : pass == 2 ? m.label.compare(0, name.size(), name) == 0
                                   : BeginsNoCase(m.label, name);
            if (hit) return &m;
        }
    }
    return nullptr;
}

// A target written in a file's node is read in that file: "(dir)"'s entries name their
// manuals, an entry of a manual's menu names a node of it.
std::string InFile(const std::string& target, const std::string& file) {
    if (!target.empty() && target[0] == '(') return target;
    return "(" + file + ")" + target;
}

std::optional<NamedPlace> ManualStep(Engine& e, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::vector<std::string> folders{e.doc->CurDir};
    folders.insert(folders.end(), e.infoPath.begin(), e.infoPath.end());
    if (FolderHolding(name, folders).empty()) return std::nullopt;
    return NamedPlace{"(" + name + ")", 0};
}

}  // namespace

std::optional<NamedPlace> ManPageStep(Engine&, const std::string& name) {
    if (!IsManName(name) || name.find_first_of(" \t") != std::string::npos) return std::nullopt;
    Message message;
    if (LocateManPage(ManRef{name, "", ""}, message).empty()) return std::nullopt;
    return NamedPlace{ManAddress(ManRef{name, "", ""}), 0};
}

NameLookup::NameLookup() {
    steps_.push_back({"manual", ManualStep});
    steps_.push_back({"directory", DirectoryEntry});
    steps_.push_back({"man page", ManPageStep});
}

void NameLookup::Insert(const std::string& after, NamedStep step) {
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if (it->name == after) {
            steps_.insert(it + 1, std::move(step));
            return;
        }
    }
    steps_.push_back(std::move(step));
}

std::optional<NamedPlace> NameLookup::Find(Engine& e, const std::string& name) const {
    for (const NamedStep& s : steps_) {
        if (std::optional<NamedPlace> p = s.find(e, name)) return p;
    }
    return std::nullopt;
}

std::optional<NamedPlace> DirectoryEntry(Engine& e, const std::string& name) {
    // Read by an engine of its own: the document shown stays.
    HeadlessEngine dir(e.files);
    dir.e.infoPath = e.infoPath;
    dir.e.doc->CurDir = e.doc->CurDir;
    if (!GoToNode(dir.e, "(dir)", false)) return std::nullopt;
    const std::vector<MenuItem> menu = MenuOf(*dir.e.doc);
    const MenuItem* m = PickEntry(menu, name);
    if (!m) return std::nullopt;
    return NamedPlace{m->target, 0};
}

std::optional<NamedPlace> ItemInNode(Engine& e, const std::string& item) {
    DocumentState& d = *e.doc;
    if (d.CurFile.empty() || item.empty()) return std::nullopt;
    const std::string file = d.DocumentFile();
    const std::vector<MenuItem> menu = MenuOf(d);
    const std::vector<IndexItem> entries = ReadIndexEntries(e);
    // As GNU info takes an item: an entry of the menu or of an index of that very name
    // beats one that only begins with it ("sort" is the index's "sort", not the menu's
    // "Sorting the output"); a node's own name comes last ("top" is "topological sort").
    auto index = [&](bool whole) -> std::optional<NamedPlace> {
        for (const IndexItem& en : entries) {
            if (whole ? SameNoCase(en.text, item) : BeginsNoCase(en.text, item))
                return NamedPlace{InFile(en.target, file), en.line};
        }
        return std::nullopt;
    };
    const MenuItem* m = PickEntry(menu, item);
    bool whole = m && SameNoCase(m->label, item);
    if (whole) return NamedPlace{InFile(m->target, file), 0};
    if (std::optional<NamedPlace> p = index(true)) return p;
    if (m) return NamedPlace{InFile(m->target, file), 0};
    if (std::optional<NamedPlace> p = index(false)) return p;
    for (int i = 0; i <= d.LastNode; ++i) {
        if (SameNoCase(d.NodeNames(i), item))
            return NamedPlace{"(" + file + ")" + d.NodeNames(i), 0};
    }
    return std::nullopt;
}

Message NameNotFound(const std::string& name) { return {MessageId::NameNotFound, {name}}; }

Message ItemNotFound(const std::string& item, const std::string& node) {
    return {MessageId::ItemNotFound, {item, node}};
}

bool GoToPlace(Engine& e, const NamedPlace& place) {
    if (!GoToNode(e, place.target, true)) return false;
    if (place.line > 0) {
        if (std::optional<ByteRange> r = NodeLine(e.doc->NodeText, place.line))
            e.view.ShowLine(r->offset, r->end());
    }
    return true;
}

std::string FollowItems(Engine& e, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        std::optional<NamedPlace> p = ItemInNode(e, item);
        if (!p) return item;
        if (!GoToPlace(e, *p)) return std::string();  // the jump told what went wrong
    }
    return std::string();
}

}  // namespace quillet
