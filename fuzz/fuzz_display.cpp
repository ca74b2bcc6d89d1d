// SPDX-License-Identifier: GPL-3.0-or-later
// The display step on any bytes as a node's text: hidden markup, images, footnote and
// address links, overlong lines. What it gives must keep one position per byte and stay
// inside the text; a broken promise stops the run.
#include <cstdlib>
#include <string>

#include "core/info_scan.h"
#include "core/link_targets.h"
#include "core/presentation.h"
#include "lib/characters.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    if (size == 0) return 0;
    // The first byte picks the coding: one of the names a trailer may declare, or (the
    // last choice) the trailer written in the input itself, read as the loader reads it.
    static const char* const kCodings[] = {
        "",         "utf-8",      "utf8",        "iso-8859-1",     "latin-1",
        "us-ascii", "iso-8859-2", "iso-8859-15", "koi8-r",         "windows-1252",
        "cp437",    "utf-16",     "shift_jis",   "no-such-coding", nullptr,
    };
    constexpr size_t kChoices = sizeof kCodings / sizeof kCodings[0];
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* pick = kCodings[data[0] % kChoices];
    std::string coding = pick ? pick : TrailerCoding(text, 0);
    ShownText s = PresentNode(text, coding, MarkLinks(text), "/nonexistent/");
    const int32_t n = static_cast<int32_t>(text.size());
    Require(s.characters.size() == text.size());
    int32_t last = 0;
    for (const ByteRange& h : s.hidden) {
        Require(h.offset >= last && h.length > 0 && h.end() <= n);
        last = h.end();
    }
    for (const ShownImage& im : s.images) {
        Require(im.offset >= 0 && im.length > 0 && im.offset + im.length <= n);
        Require(im.fallback >= 0 && im.fallback <= im.length);
    }
    int32_t previous = -1;
    for (const LinkMark& m : s.links) {
        Require(m.offset >= previous && m.length >= 0 && m.offset + m.length <= n);
        Require(m.kind != LinkKind::Footnote || (m.partner >= 0 && m.partner < n));
        previous = m.offset;
    }
    // No line runs on without a break for much longer than the longest shown.
    int32_t line = 0;
    for (char16_t c : s.characters) {
        line = (c == u'\n' || c == u'\u2029') ? 0 : line + 1;
        Require(line <= kLongestShownLine + 4);
    }
    std::string printed = ShownAsUtf8(s);
    Require(IsValidUtf8(printed));
    return 0;
}
