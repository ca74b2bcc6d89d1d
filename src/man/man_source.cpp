// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/man_source.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "man/installed_pages.h"
#include "man/man_formatter.h"
#include "man/man_page.h"

namespace quillet {
namespace {

// Serves man pages to the reader as documents. RefOf decides which names are man pages, for Claims
// and Read alike; Read then has the page formatted, settles its title, lets BuildManPage find
// sections and links, and moves the result into the caller's document. ReferencesIn serves other
// texts and marks only references to installed pages. A bare path must look like a page file,
// while one after "man:" need not.
std::optional<ManRef> RefOf(const std::string& name) {
    if (auto ref = ParseManAddress(name)) return ref;
    if (auto ref = ParseManReference(name)) return ref;
    if (!name.empty() && name[0] == '/' && LooksLikeManFile(name)) return ManRef{"", "", name};
    return std::nullopt;
}

// The section the formatter's header names ("LS(1) ... LS(1)"), for a page asked for
// without one.
std::string HeaderSection(const std::string& text) {
    // Takes the first word of the text: "LS(1)   User Commands   LS(1)" gives "1". An empty page,
    // or a first word of another form, gives "".
    const size_t start = text.find_first_not_of(" \n");
    if (start == std::string::npos) return "";
    const std::string first = text.substr(start, text.find_first_of(" \n", start) - start);
    if (auto ref = ParseManReference(first)) return ref->section;
    return "";
}

}  // namespace

std::vector<LinkMark> ManSource::ReferencesIn(const std::string& text) const {
    std::vector<LinkMark> out;
    // Most nodes name no page: the page list is read only for one that may.
    if (text.find(")") == std::string::npos) return out;
    std::vector<ManLink> refs = FindPageReferences(text);
    if (refs.empty()) return out;
    const InstalledPages& pages = pages_ ? *pages_ : InstalledPages::OfManPath();
    for (const ManLink& l : refs) {
        // The target is the address FindPageReferences built, parsed back into name and section
        // for the lookup.
        std::optional<ManRef> ref = ParseManAddress(l.target);
        if (!ref || !pages.Has(ref->name, ref->section)) continue;
        LinkMark mark;
        mark.offset = l.offset;
        mark.length = l.length;
        mark.kind = LinkKind::Note;
        mark.target = l.target;
        out.push_back(std::move(mark));
    }
    return out;
}

// Judges the form of the name only, so a claimed page may still turn out not to exist when it is
// read.
bool ManSource::Claims(const std::string& name) const { return RefOf(name).has_value(); }

bool ManSource::Read(const std::string& name, int columns, SourcedDocument& out, Message& message,
                     const std::atomic<bool>* cancel) {
    std::optional<ManRef> ref = RefOf(name);
    if (!ref) {
        message = {MessageId::ManPageNotFound, {name}};
        return false;
    }
    ManFormatRequest request;
    request.ref = *ref;
    request.width = columns;
    ManFormatResult formatted = FormatManPage(request, cancel);
    // A failure leaves `out` untouched and passes on the formatter's own message.
    if (!formatted.ok) {
        message = formatted.message;
        return false;
    }
    // `titled` is a copy for naming the page; `ref` keeps the path, which `out.path` needs below.
    ManRef titled = *ref;
    // Must come before the formatted page is moved into BuildManPage.
    if (titled.section.empty()) titled.section = HeaderSection(formatted.page.text);
    if (!titled.path.empty()) {
        // A page file is named as its page: /x/ls.1.gz is "ls(1)".
        const std::string base(
            WithoutCompression(std::string_view(titled.path).substr(titled.path.rfind('/') + 1)));
        const size_t dot = base.rfind('.');
        titled =
            ManRef{base.substr(0, dot), dot == std::string::npos ? "" : base.substr(dot + 1), ""};
    }
    ManPage page = BuildManPage(titled, std::move(formatted.page));
    out.title = ManTitle(titled);
    out.path = ref->path;
    // The text and styles are moved only now that sections and links have been found; their
    // offsets fit the moved text just as well.
    out.text = std::move(page.body.text);
    out.styles = std::move(page.body.styles);
    for (const ManSection& s : page.sections)
        out.parts.push_back(DocumentPart{s.title, s.offset, s.level});
    for (const ManLink& l : page.links) {
        LinkMark mark;
        mark.offset = l.offset;
        mark.length = l.length;
        mark.kind = LinkKind::Note;
        mark.target = l.target;
        out.links.push_back(std::move(mark));
    }
    return true;
}

}  // namespace quillet
