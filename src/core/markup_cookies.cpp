// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/markup_cookies.h"

#include <limits>

namespace quillet {

namespace {

// Finds cookies in one forward scan and hands them back either parsed or as bare byte ranges.
// ForEachCookie does the searching and reports an offset and a length; FindCookies cuts the
// markers off that span and lets ParseInside split the rest, while CookieRanges keeps the span
// alone, so both agree on what a cookie is. The markers begin with a NUL byte, so their length
// must be given explicitly.
constexpr std::string_view kOpen("\0\b[", 3);
constexpr std::string_view kClose("\0\b]", 3);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The name and attributes between the opening and the closing.
void ParseInside(std::string_view in, MarkupCookie& cookie) {
    size_t i = 0;
    while (i < in.size() && !IsSpace(in[i])) ++i;
    cookie.name = std::string(in.substr(0, i));
    while (i < in.size()) {
        while (i < in.size() && IsSpace(in[i])) ++i;
        size_t keyStart = i;
        while (i < in.size() && in[i] != '=' && !IsSpace(in[i])) ++i;
        std::string key(in.substr(keyStart, i - keyStart));
        std::string value;
        if (i < in.size() && in[i] == '=') {
            ++i;
            if (i < in.size() && in[i] == '"') {
                for (++i; i < in.size() && in[i] != '"'; ++i) {
                    // A backslash yields the next byte as it is, so "a\"b" reads as a"b.
                    if (in[i] == '\\' && i + 1 < in.size()) ++i;
                    value += in[i];
                }
                if (i < in.size()) ++i;  // the closing quote
            } else {
                size_t valueStart = i;
                while (i < in.size() && !IsSpace(in[i])) ++i;
                value = std::string(in.substr(valueStart, i - valueStart));
            }
        }
        // A key without "=" is kept with an empty value; trailing blanks or a stray "=" give an
        // empty key, which is dropped.
        if (!key.empty()) cookie.attributes.emplace_back(std::move(key), std::move(value));
    }
}

// Calls found(offset, length) for each cookie, in order.
template <class Found>
void ForEachCookie(std::string_view text, Found found) {
    // Offsets and lengths are int32_t, so a longer text yields no cookies rather than wrapped
    // numbers.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
    size_t at = text.find(kOpen);
    while (at != std::string_view::npos) {
        size_t close = text.find(kClose, at + kOpen.size());
        if (close == std::string_view::npos) return;  // no later opening can close either
        // An opening nearer the closing starts the cookie: the earlier one is stray bytes.
        size_t inner = text.rfind(kOpen, close);
        if (inner != std::string_view::npos && inner > at) at = inner;
        found(at, close + kClose.size() - at);
        at = text.find(kOpen, close + kClose.size());
    }
}

}  // namespace

// The pointer leads into attributes, so it lasts only while that vector is unchanged; the first of
// repeated keys wins.
const std::string* MarkupCookie::Attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::vector<MarkupCookie> FindCookies(std::string_view text) {
    std::vector<MarkupCookie> out;
    ForEachCookie(text, [&](size_t at, size_t length) {
        MarkupCookie c;
        c.offset = static_cast<int32_t>(at);
        c.length = static_cast<int32_t>(length);
        // An 11-byte cookie holding only "index" leaves 11 - 3 - 3 = 5 bytes to parse.
        ParseInside(text.substr(at + kOpen.size(), length - kOpen.size() - kClose.size()), c);
        out.push_back(std::move(c));
    });
    return out;
}

std::vector<ByteRange> CookieRanges(std::string_view text) {
    std::vector<ByteRange> out;
    ForEachCookie(text, [&](size_t at, size_t length) {
        out.push_back(ByteRange{static_cast<int32_t>(at), static_cast<int32_t>(length)});
    });
    return out;
}

}  // namespace quillet
