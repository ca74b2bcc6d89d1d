// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/man_index.h"

#include "library/headings.h"
#include "man/man_formatter.h"
#include "man/man_page.h"

namespace quillet {
namespace {

// The line's text with its indentation and runs of blanks made single.
std::string Squeezed(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Where the page's footer line starts (the last line with text), or the text's end.
size_t FooterStart(const std::string& text) {
    size_t end = text.find_last_not_of(" \n");
    if (end == std::string::npos) return text.size();
    size_t start = text.rfind('\n', end);
    return start == std::string::npos ? 0 : start + 1;
}

// The longest first section taken for a translated NAME line.
constexpr size_t kNameLineMost = 256;

}  // namespace

BuiltManual BuildIndexedPage(const std::string& path, const std::atomic<bool>* cancel) {
    BuiltManual b;
    ManFormatRequest request;
    request.ref = ManRef{"", "", path};
    request.width = kIndexedPageWidth;
    // mandoc formats a page in a fraction of man-db's time (one process instead of a
    // pipeline of several), and the words indexed are the same.
    if (MandocInstalled()) request.tool = ManTool::Mandoc;
    ManFormatResult formatted = FormatManPage(request, cancel);
    if (!formatted.ok) return b;
    b.readable = true;
    const std::string& text = formatted.page.text;
    const size_t footer = FooterStart(text);
    std::vector<ManSection> sections = FindManSections(formatted.page);
    for (size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].level != 1) continue;
        size_t end = footer;
        std::string subsections;
        for (size_t k = i + 1; k < sections.size(); ++k) {
            if (sections[k].level == 1) {
                end = static_cast<size_t>(sections[k].offset);
                break;
            }
            if (!subsections.empty()) subsections += '\n';
            subsections += sections[k].title;
        }
        const size_t start = static_cast<size_t>(sections[i].offset);
        size_t bodyStart = text.find('\n', start);
        bodyStart = bodyStart == std::string::npos ? text.size() : bodyStart + 1;
        if (end < bodyStart) end = bodyStart;
        BuiltNode n;
        n.name = sections[i].title;
        n.body = text.substr(bodyStart, std::min(end, text.size()) - bodyStart);
        // A section's name is no node name to look up ("DESCRIPTION" is in every page).
        n.fold.clear();
        // The first section is the NAME line's, under its language's heading in a
        // translation (BEZEICHNUNG, NOM): a short one is taken for it.
        const std::string line = b.nodes.empty() ? Squeezed(n.body) : std::string();
        n.title =
            b.nodes.empty() && (n.name == "NAME" || line.size() < kNameLineMost) ? line : n.name;
        n.headings = Headings(n.body);
        if (!subsections.empty())
            n.headings = subsections + (n.headings.empty() ? "" : "\n" + n.headings);
        b.nodes.push_back(std::move(n));
    }
    // Formatted, yet no page: mandoc makes a header and a footer of an empty file.
    b.readable = !b.nodes.empty();
    return b;
}

}  // namespace quillet
