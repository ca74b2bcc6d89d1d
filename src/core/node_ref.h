// SPDX-License-Identifier: GPL-3.0-or-later
// A node reference: "(file)node", or a bare node name that refers to the current
// document. An empty node part means "Top".
#pragma once

#include <optional>
#include <string>

namespace quillet {

struct NodeRef {
    bool hasFile = false;  // "(file)..." rather than a bare name
    std::string file;      // a bare file name, relative to the current directory
    std::string node;      // as written, leading blanks included

    static NodeRef InFile(std::string file, std::string node = std::string()) {
        return NodeRef{true, std::move(file), std::move(node)};
    }
    static NodeRef Bare(std::string node) { return NodeRef{false, std::string(), std::move(node)}; }
    bool operator==(const NodeRef& o) const {
        return hasFile == o.hasFile && file == o.file && node == o.node;
    }
    bool operator!=(const NodeRef& o) const { return !(*this == o); }
};

// The file part is everything between the leading "(" and the first ")"; nothing when a
// reference opens a parenthesis it never closes.
std::optional<NodeRef> ParseNodeRef(const std::string& text);
// The "(file)node" form (a bare name as it is).
std::string FormatNodeRef(const NodeRef& ref);

}  // namespace quillet
