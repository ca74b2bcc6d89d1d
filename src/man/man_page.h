// SPDX-License-Identifier: GPL-3.0-or-later
// A formatted man page as a document: its text, its emphasis, its sections (NAME,
// SYNOPSIS, DESCRIPTION ...) and the references it makes to other pages and to Info
// manuals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "man/man_ref.h"
#include "man/overstrike.h"

namespace quillet {

struct ManSection {
    std::string title;   // "DESCRIPTION"; a subsection's own heading
    int32_t offset = 0;  // the heading line's first byte
    int level = 1;       // 1 for a section, 2 for a subsection
};

enum class ManLinkKind : uint8_t { Page, Info };

// Bytes [offset, offset + length) refer to another page ("grep(1)": target "man:grep(1)")
// or to an Info node ("info '(coreutils) ls invocation'": target "(coreutils)ls invocation").
struct ManLink {
    int32_t offset = 0;
    int32_t length = 0;
    ManLinkKind kind = ManLinkKind::Page;
    std::string target;
    bool operator==(const ManLink& o) const {
        return offset == o.offset && length == o.length && kind == o.kind && target == o.target;
    }
};

struct ManPage {
    ManRef ref;
    std::string title;  // "ls(1)"
    StyledText body;
    std::vector<ManSection> sections;
    std::vector<ManLink> links;
};

ManPage BuildManPage(const ManRef& ref, StyledText formatted);

// The sections' headings of a page's text: lines that start at the left margin, other
// than the page's header and footer lines, and bold lines indented as subsections.
std::vector<ManSection> FindManSections(const StyledText& page);

// References to man pages, "NAME(SECTION)", and to Info manuals as pages write them:
// info '(manual) node', info manual 'node', and "info manual" alone on its line.
std::vector<ManLink> FindManLinks(const std::string& text);

// The same references in any text (an Info node's): pages only, as "info" means nothing
// special there.
std::vector<ManLink> FindPageReferences(const std::string& text);

}  // namespace quillet
