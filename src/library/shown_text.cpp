// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/shown_text.h"

#include "lib/characters.h"

namespace quillet {

namespace {

// Strips markup cookies from a node's bytes and gives the rest as UTF-8. The cookies go first,
// while the text is still raw bytes; ShownUtf8 then keeps the bytes if they are to be read as
// UTF-8 and are valid, and converts them through UTF-16 otherwise. ShownValidUtf8 makes no such
// check, so its caller must already know that the bytes are valid.
constexpr std::string_view kCookieOpen("\0\b[", 3);
// The length is given because the text starts with a NUL byte, where a plain C string would end
// and leave an empty view.
constexpr std::string_view kCookieClose("\0\b]", 3);

// The value of attribute `name` in a cookie's text (backslash escapes undone).
std::string Attribute(std::string_view cookie, std::string_view name) {
    size_t pos = 0;
    while ((pos = cookie.find(name, pos)) != std::string_view::npos) {
        // The name must open the cookie or follow a space, so that it is not found at the end of a
        // longer one: in data-alt="x", the alt at 5 follows a hyphen and is passed over.
        bool starts = pos == 0 || cookie[pos - 1] == ' ';
        size_t q = pos + name.size();
        if (starts && q + 1 < cookie.size() && cookie[q] == '=' && cookie[q + 1] == '"') {
            std::string value;
            for (size_t i = q + 2; i < cookie.size(); ++i) {
                if (cookie[i] == '\\' && i + 1 < cookie.size()) {
                    value += cookie[++i];
                } else if (cookie[i] == '"') {
                    return value;
                } else {
                    value += cookie[i];
                }
            }
            return value;
        }
        pos = q;
    }
    return std::string();
}

// The text without cookies; an unclosed cookie opener is left as text.
std::string WithoutCookies(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t open = text.find(kCookieOpen, pos);
        // Without an opener, close takes over its npos, so the one test below ends the loop both
        // then and for an opener that is never closed.
        size_t close = open == std::string_view::npos ? open : text.find(kCookieClose, open + 3);
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        std::string_view cookie = text.substr(open + 3, close - open - 3);
        if (cookie.substr(0, 5) == "image" && (cookie.size() == 5 || cookie[5] == ' ')) {
            out += Attribute(cookie, "alt");
        }
        for (char c : cookie) {
            if (c == '\n') out += c;
        }
        pos = close + 3;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string NodeCoding(std::string_view nodeBytes, const std::string& coding) {
    if (!coding.empty()) return coding;
    return IsValidUtf8(nodeBytes) ? "utf-8" : "iso-8859-1";
}

namespace {

std::string WithoutReturns(std::string text) {
    if (text.find('\r') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

}  // namespace

std::string ShownUtf8(std::string_view nodeBytes, const std::string& coding) {
    std::string text = WithoutCookies(nodeBytes);
    // Most manuals are valid UTF-8 (or ASCII) read as UTF-8: the bytes are the text.
    if (DecodesAsUtf8(text, coding) && IsValidUtf8(text)) return WithoutReturns(std::move(text));
    return Utf8FromUtf16(DecodeCharacters(text, coding, false));
}

std::string ShownValidUtf8(std::string_view nodeBytes) {
    return WithoutReturns(WithoutCookies(nodeBytes));
}

}  // namespace quillet
