// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/contents_tree.h"

#include <unordered_map>

namespace quillet {

namespace {

// A document of another kind (a man page): its sections under the root, each
// section's subsections under it.
std::vector<TreeEntry> PartsTree(const DocumentState& d) {
    std::vector<TreeEntry> entries;
    entries.push_back(TreeEntry{NodeRef::Bare(""), false, d.NodeNames(0), "file", -1});
    int section = -1;
    for (const DocumentPart& p : d.Parts) {
        if (p.level == 1 || section < 0) {
            entries.push_back(TreeEntry{NodeRef::Bare(p.title), false, p.title, "node", 0});
            section = static_cast<int>(entries.size()) - 1;
            continue;
        }
        TreeEntry& parent = entries[static_cast<size_t>(section)];
        if (parent.image == "node") {
            parent.image = "folder";
            const NodeRef key = parent.key;
            entries.push_back(TreeEntry{key, true, "Main", "node", section});
        }
        entries.push_back(TreeEntry{NodeRef::Bare(p.title), false, p.title, "node", section});
    }
    return entries;
}

}  // namespace

std::vector<TreeEntry> BuildTree(const DocumentState& d) {
    if (d.Sourced) return PartsTree(d);
    const std::string& F = d.DocumentFile();
    const int last = d.LastNode;
    const size_t slots = static_cast<size_t>(std::max(last + 1, 1));

    // Pass one: every key of the tree, so that a parent that comes later is known.
    // The root stands for the document's Top; a name's first node owns its key.
    std::unordered_map<std::string, int> nodeOfKey{{"Top", 0}};
    for (int i = 1; i <= last; ++i) nodeOfKey.emplace(d.NodeNames(i), i);

    // Pass two: each node's parent (0, the root, when its Up names nothing in the tree).
    std::vector<int> parent(slots, 0);
    for (int i = 1; i <= last; ++i) {
        auto it = nodeOfKey.find(d.NodeUps(i));
        parent[static_cast<size_t>(i)] = it == nodeOfKey.end() ? 0 : it->second;
    }
    // A chain of Ups that leads back to a node would hide it: such a node goes to the root.
    for (int i = 1; i <= last; ++i) {
        int walk = parent[static_cast<size_t>(i)];
        for (int steps = 0; walk != 0 && steps <= last; ++steps) {
            if (walk == i) {
                parent[static_cast<size_t>(i)] = 0;
                break;
            }
            walk = parent[static_cast<size_t>(walk)];
        }
    }

    std::vector<std::vector<int>> children(slots);
    for (int i = 1; i <= last; ++i)
        children[static_cast<size_t>(parent[static_cast<size_t>(i)])].push_back(i);

    std::vector<TreeEntry> entries;
    entries.push_back(TreeEntry{NodeRef::InFile(F, "Top"), false, d.CurDir + F, "file", -1});
    // Depth first, so that every parent entry exists before its children.
    std::vector<std::pair<int, int>> stack{{0, 0}};  // (node index, its entry)
    while (!stack.empty()) {
        auto [node, entry] = stack.back();
        stack.pop_back();
        const std::vector<int>& kids = children[static_cast<size_t>(node)];
        if (kids.empty()) continue;
        if (node != 0) {
            entries[static_cast<size_t>(entry)].image = "folder";
            entries.push_back(
                TreeEntry{entries[static_cast<size_t>(entry)].key, true, "Main", "node", entry});
        }
        size_t first = entries.size();
        for (int k : kids) {
            const std::string& name = d.NodeNames(k);
            entries.push_back(TreeEntry{NodeRef::InFile(F, name), false, name, "node", entry});
        }
        for (size_t n = kids.size(); n > 0; --n) {
            stack.push_back({kids[n - 1], static_cast<int>(first + n - 1)});
        }
    }
    return entries;
}

}  // namespace quillet
