#include "core/presentation.h"

#include "lib/characters.h"

namespace quillet {

void BreakLongLines(std::u16string& out) {
    constexpr char16_t kParagraph = u'\u2029';
    int lineLength = 0;
    int64_t lastBlank = -1;
    for (size_t k = 0; k < out.size(); ++k) {
        int64_t i = static_cast<int64_t>(k);
        char16_t c = out[k];
        if (c == u'\n') {
            lineLength = 0;
            continue;
        }
        if (c == u' ') lastBlank = i;
        if (++lineLength < kLongestShownLine) continue;
        if (lastBlank > i - lineLength && lastBlank > i - 511) {
            out[static_cast<size_t>(lastBlank)] = kParagraph;
            lineLength = static_cast<int>(i - lastBlank);
            lastBlank = -1;
        } else if (c < 0x80 && c >= 0x20) {
            out[k] = kParagraph;
            lineLength = 0;
        }
    }
}

ShownText PresentNode(const std::string& bytes, const std::string& coding, std::vector<LinkMark> links) {
    ShownText shown;
    shown.characters = DecodeCharacters(bytes, coding, true);
    BreakLongLines(shown.characters);
    shown.links = std::move(links);
    shown.coding = coding;
    return shown;
}

}  // namespace quillet
