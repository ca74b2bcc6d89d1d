// The display step over any bytes: the first byte picks the coding (one of the names a
// trailer may declare, or the trailer written in the input itself), the rest is a node.
#include <string>
#include <vector>

#include "core/info_scan.h"
#include "core/link_targets.h"
#include "core/presentation.h"
#include "lib/characters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    if (size < 1) return 0;
    static const char* const kCodings[] = {
        "", "utf-8", "utf8", "iso-8859-1", "latin-1", "us-ascii", "iso-8859-2", "iso-8859-15", "koi8-r",
        "windows-1252", "cp437", "utf-16", "shift_jis", "no-such-coding", nullptr,
    };
    constexpr size_t kChoices = sizeof kCodings / sizeof kCodings[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* pick = kCodings[data[0] % kChoices];
    // The last choice reads the coding as the loader does, from a trailer in the bytes.
    std::string coding = pick ? pick : TrailerCoding(bytes, 0);

    std::vector<LinkMark> links = MarkLinks(bytes);
    ShownText shown = PresentNode(bytes, coding, links);
    // One position per byte, so that offsets of the view are offsets of the node.
    if (shown.characters.size() != bytes.size()) __builtin_trap();
    int64_t end = 0;
    for (const LinkMark& l : shown.links) {
        if (l.offset < end || l.length < 0 || static_cast<size_t>(l.offset) + static_cast<size_t>(l.length) > bytes.size()) {
            __builtin_trap();
        }
        end = l.offset;
    }
    // What a copy gives back for the whole node.
    (void)Utf8FromUtf16(shown.characters);
    (void)DecodeCharacters(bytes, coding, false);
    return 0;
}
