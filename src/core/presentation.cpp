// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/presentation.h"

#include <algorithm>

#include "core/markup_cookies.h"
#include "core/reference_markup.h"
#include "core/reflow.h"
#include "core/shown_links.h"
#include "lib/characters.h"

namespace quillet {

namespace {

constexpr char16_t kParagraph = u'\u2029';

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c < 0xE000; }

// An image's file may be read when its name stays inside the manual's folder: a
// relative name with no ".." part.
bool StaysInFolder(const std::string& src) {
    if (src.empty() || src[0] == '/') return false;
    size_t start = 0;
    while (start <= src.size()) {
        size_t end = src.find('/', start);
        if (end == std::string::npos) end = src.size();
        if (src.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The characters an image shows when its file cannot be drawn: its text picture, else
// its description in brackets, else "[image]".
std::u16string ImageFallback(const MarkupCookie& c, const std::string& textCoding) {
    std::string bytes;
    if (const std::string* text = c.Attribute("text")) {
        bytes = *text;
    } else if (const std::string* alt = c.Attribute("alt"); alt && !alt->empty()) {
        bytes = "[" + *alt + "]";
    } else {
        bytes = "[image]";
    }
    return DecodeCharacters(bytes, textCoding, false);
}

// The characters a plain-text copy of the node holds for an image, as GNU info writes
// them: its text picture, else its description without brackets, else none.
std::u16string ImagePrinted(const MarkupCookie& c, const std::string& textCoding) {
    const std::string* text = c.Attribute("text");
    if (!text) text = c.Attribute("alt");
    if (!text) return {};
    // Decoding leaves carriage returns out; info writes them, so they are put back.
    std::u16string out;
    for (size_t start = 0;;) {
        size_t cr = text->find('\r', start);
        out +=
            DecodeCharacters(std::string_view(*text).substr(start, cr - start), textCoding, false);
        if (cr == std::string::npos) return out;
        out += u'\r';
        start = cr + 1;
    }
}

// Hides the cookies and places the images' fallbacks in their slots.
void PlaceMarkup(const std::string& bytes, const std::string& coding, const std::string& folder,
                 ShownText& shown) {
    std::vector<MarkupCookie> cookies = FindCookies(bytes);
    if (cookies.empty()) return;
    // The attributes' text is in the node's own coding.
    std::string textCoding = DecodesAsUtf8(bytes, coding) ? "utf-8"
                             : coding.empty()             ? "iso-8859-1"
                                                          : coding;
    for (const MarkupCookie& c : cookies) {
        int32_t shownCount = 0;
        if (c.name == "image") {
            std::u16string fallback = ImageFallback(c, textCoding);
            // The fallback is shorter than the markup that holds it, which keeps its
            // attributes between quotes; a strange cookie is cut to fit.
            shownCount = static_cast<int32_t>(
                std::min<size_t>(fallback.size(), static_cast<size_t>(c.length)));
            if (shownCount > 0 && IsSurrogate(fallback[static_cast<size_t>(shownCount - 1)]) &&
                fallback[static_cast<size_t>(shownCount - 1)] < 0xDC00) {
                --shownCount;  // never half a pair
            }
            if (!shown.characters.empty()) {
                std::copy_n(fallback.begin(), shownCount, shown.characters.begin() + c.offset);
            }
            ShownImage image;
            image.offset = c.offset;
            image.length = c.length;
            image.fallback = shownCount;
            image.characters = fallback.substr(0, static_cast<size_t>(shownCount));
            image.printed = ImagePrinted(c, textCoding);
            const std::string* src = c.Attribute("src");
            if (src && StaysInFolder(*src)) image.path = folder + *src;
            shown.images.push_back(std::move(image));
        }
        if (!shown.characters.empty()) {
            std::fill(shown.characters.begin() + c.offset + shownCount,
                      shown.characters.begin() + c.offset + c.length, kFiller);
        }
        if (shownCount < c.length)
            shown.hidden.push_back(ByteRange{c.offset + shownCount, c.length - shownCount});
    }
}

}  // namespace

void BreakLongLines(std::u16string& out) {
    constexpr int64_t kNear = 511;  // how far back a break may move to a better place
    int64_t lineLength = 0;
    int64_t lastBlank = -1;
    int64_t lastFiller = -1;
    for (size_t k = 0; k < out.size(); ++k) {
        int64_t i = static_cast<int64_t>(k);
        char16_t c = out[k];
        if (c == u'\n' || c == kParagraph) {
            lineLength = 0;
            continue;
        }
        if (c == u' ') lastBlank = i;
        if (c == kFiller) lastFiller = i;
        if (++lineLength < kLongestShownLine) continue;
        int64_t lineStart = i - lineLength + 1;
        int64_t at = -1;
        if (lastBlank >= lineStart && lastBlank > i - kNear) {
            at = lastBlank;
        } else if (lastFiller >= lineStart && lastFiller > i - kNear) {
            at = lastFiller;
        } else if (!IsSurrogate(c)) {
            at = i;
        }
        if (at < 0) continue;  // half of a pair: the next position will do
        out[static_cast<size_t>(at)] = kParagraph;
        lineLength = i - at;
        lastBlank = -1;
        lastFiller = -1;
    }
}

ShownText PresentNode(const std::string& bytes, const std::string& coding,
                      std::vector<LinkMark> links, const std::string& folder, bool characters,
                      const DisplayOptions& options) {
    ShownText shown;
    if (characters) shown.characters = DecodeCharacters(bytes, coding, true);
    shown.coding = coding;
    PlaceMarkup(bytes, coding, folder, shown);
    if (options.reflow) {
        shown.paragraphs = FindParagraphs(bytes, DecodesAsUtf8(bytes, coding));
        FlowParagraphs(shown.characters, 0, shown.paragraphs);
    }
    shown.links = std::move(links);
    std::vector<LinkMark> more = FootnoteLinks(bytes);
    std::vector<LinkMark> addresses = AddressLinks(bytes);
    more.insert(more.end(), std::make_move_iterator(addresses.begin()),
                std::make_move_iterator(addresses.end()));
    MergeLinks(shown.links, std::move(more), shown.hidden);
    if (options.hideReferences) HideReferenceMarkup(bytes, shown);
    BreakLongLines(shown.characters);
    return shown;
}

std::string DecodingOf(const std::string& bytes, const std::string& coding) {
    if (DecodesAsUtf8(bytes, coding)) return "utf-8";
    // A coding with no table of its own (or none) reads as ISO-8859-1 when it is no UTF-8.
    return DecodesAsUtf8(std::string_view(), coding) ? "iso-8859-1" : coding;
}

std::u16string PresentCharacters(const std::string& bytes, const std::string& decoding,
                                 const ShownText& shown, int32_t from, int32_t to) {
    int32_t size = static_cast<int32_t>(bytes.size());
    from = std::clamp(from, 0, size);
    to = std::clamp(to, from, size);
    // Long lines are broken counting from their start, so decoding begins there.
    size_t nl = from > 0 ? bytes.rfind('\n', static_cast<size_t>(from - 1)) : std::string::npos;
    int32_t start = nl == std::string::npos ? 0 : static_cast<int32_t>(nl) + 1;
    // A character cut at the end would decode as another: up to the end of it.
    int32_t stop = to;
    if (decoding == "utf-8") {
        while (stop < size &&
               (static_cast<unsigned char>(bytes[static_cast<size_t>(stop)]) & 0xC0) == 0x80)
            ++stop;
    }
    std::u16string out =
        DecodeCharacters(std::string_view(bytes).substr(static_cast<size_t>(start),
                                                        static_cast<size_t>(stop - start)),
                         decoding, true);
    auto fill = [&](int32_t a, int32_t b, auto&& put) {
        for (int32_t k = std::max(a, start); k < std::min(b, stop); ++k) put(k);
    };
    for (const ShownImage& im : shown.images) {
        if (im.offset >= stop) break;
        int32_t n = std::min<int32_t>(im.fallback, static_cast<int32_t>(im.characters.size()));
        fill(im.offset, im.offset + n, [&](int32_t k) {
            out[static_cast<size_t>(k - start)] = im.characters[static_cast<size_t>(k - im.offset)];
        });
    }
    for (const ByteRange& h : shown.hidden) {
        if (h.offset >= stop) break;
        fill(h.offset, h.end(), [&](int32_t k) { out[static_cast<size_t>(k - start)] = kFiller; });
    }
    FlowParagraphs(out, start, shown.paragraphs);
    BreakLongLines(out);
    return out.substr(static_cast<size_t>(from - start), static_cast<size_t>(to - from));
}

ShownText PresentPlainText(const std::string& bytes) {
    ShownText shown;
    shown.characters = DecodeCharacters(bytes, "", true);
    BreakLongLines(shown.characters);
    return shown;
}

std::string ShownAsUtf8(const ShownText& shown, std::string_view bytes) {
    std::u16string text;
    text.reserve(shown.characters.size());
    // Each byte has its character slot; a carriage return's is a filler.
    const bool aligned = bytes.size() == shown.characters.size();
    for (size_t i = 0; i < shown.characters.size(); ++i) {
        const char16_t c = shown.characters[i];
        if (c == kFiller) {
            if (aligned && bytes[i] == '\r') text += u'\r';
            continue;
        }
        text += c == kParagraph ? u'\n' : c;
    }
    return Utf8FromUtf16(text);
}

std::string PrintedAsUtf8(const ShownText& shown, std::string_view bytes) {
    std::u16string text;
    text.reserve(shown.characters.size());
    const bool aligned = bytes.size() == shown.characters.size();
    auto image = shown.images.begin();
    for (size_t i = 0; i < shown.characters.size(); ++i) {
        // An image's whole markup, its fallback included, gives way to its printed form.
        while (image != shown.images.end() && static_cast<size_t>(image->offset) < i) ++image;
        if (image != shown.images.end() && static_cast<size_t>(image->offset) == i &&
            image->length > 0) {
            text += image->printed;
            i += static_cast<size_t>(image->length) - 1;
            continue;
        }
        const char16_t c = shown.characters[i];
        if (c == kFiller) {
            if (aligned && bytes[i] == '\r') text += u'\r';
            continue;
        }
        // The view breaks overlong lines, a copy keeps them whole: a break in the slot of
        // a one-byte character gives that character back.
        if (c == kParagraph && aligned && static_cast<unsigned char>(bytes[i]) < 0x80) {
            text += static_cast<char16_t>(bytes[i]);
            continue;
        }
        text += c == kParagraph ? u'\n' : c;
    }
    return Utf8FromUtf16(text);
}

}  // namespace quillet
