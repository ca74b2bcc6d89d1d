// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/man_ref.h"

#include <cctype>

namespace quillet {
namespace {

// Converts between the written forms of a page's name and a ManRef, and checks the parts on the
// way. An address is percent-decoded, then taken as a path, as "NAME(SECTION)" or as a dotted
// name, in that order; ManTitle and ManAddress go the other way. All of it works on the text alone
// and never looks at the disk. Hex digits of either case are accepted, and -1 marks any other
// character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "%" without two hex digits after it is kept as written: "%5B" becomes "[" (5 * 16 + 11 = 91),
// while "100%" stays.
std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// "ls.1" -> ls, 1 when the part after the last dot is a section.
ManRef NameAndDottedSection(const std::string& text) {
    ManRef ref;
    const size_t dot = text.rfind('.');
    // Only the last dot can split off a section: "foo.conf.5" is foo.conf in 5, but "foo.conf"
    // stays whole because "conf" is no section. A leading dot would leave no name.
    if (dot != std::string::npos && dot > 0 &&
        IsManSection(std::string_view(text).substr(dot + 1))) {
        ref.name = text.substr(0, dot);
        ref.section = text.substr(dot + 1);
    } else {
        ref.name = text;
    }
    return ref;
}

}  // namespace

bool IsManSection(std::string_view s) {
    if (s == "n" || s == "l") return true;
    // The first character must be 1 to 9, so "0p" is refused, and capitals after it are refused as
    // well ("1M").
    if (s.empty() || s.size() > 8 || s[0] < '1' || s[0] > '9') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::islower(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

bool IsManName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name[0] == '-' || name == "." || name == "..")
        return false;
    // The cast lets UTF-8 names through: as signed chars their bytes would be negative and count
    // as control characters.
    for (char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<ManRef> ParseManReference(std::string_view text) {
    // The shortest reference is four bytes long, such as "w(1)".
    if (text.size() < 4 || text.back() != ')') return std::nullopt;
    const size_t open = text.rfind('(');
    if (open == std::string_view::npos || open == 0) return std::nullopt;
    const std::string_view name = text.substr(0, open);
    const std::string_view section = text.substr(open + 1, text.size() - open - 2);
    if (!IsManSection(section) || !IsManName(name)) return std::nullopt;
    // Stricter than IsManName, so that a phrase such as "see ls(1)" is not read as one name.
    for (char c : name)
        if (c == ' ' || c == '\t' || c == '(' || c == ')') return std::nullopt;
    return ManRef{std::string(name), std::string(section), ""};
}

std::optional<ManRef> ParseManAddress(std::string_view address) {
    if (address.size() < 4 || address.substr(0, 4) != "man:") return std::nullopt;
    std::string rest = PercentDecoded(address.substr(4));
    // man://ls/1 is not a form the desktop hands over; "man:" then the page.
    while (rest.size() >= 2 && rest.compare(0, 2, "//") == 0) rest.erase(0, 2);
    if (rest.empty()) return std::nullopt;
    // Any absolute path is accepted as it stands; whether it looks like a page file is not checked
    // here.
    if (rest[0] == '/') return ManRef{"", "", rest};
    // The bracketed form goes first, since the dotted reading would take "ls(1)" whole as a name.
    if (auto ref = ParseManReference(rest)) return ref;
    ManRef ref = NameAndDottedSection(rest);
    if (!IsManName(ref.name)) return std::nullopt;
    return ref;
}

// Removes one suffix at most and leaves a name that is nothing but a suffix. The result points
// into the caller's text and must not outlive it.
std::string_view WithoutCompression(std::string_view name) {
    for (std::string_view z : {".gz", ".xz", ".bz2", ".zst", ".Z"}) {
        if (name.size() > z.size() && name.substr(name.size() - z.size()) == z)
            return name.substr(0, name.size() - z.size());
    }
    return name;
}

bool LooksLikeManFile(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view base =
        WithoutCompression(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    // The dot must have something before it: ".1" is not a page file.
    const size_t dot = base.rfind('.');
    return dot != std::string_view::npos && dot > 0 && IsManSection(base.substr(dot + 1));
}

std::string ManTitle(const ManRef& ref) {
    if (!ref.path.empty()) return ref.path;
    return ref.section.empty() ? ref.name : ref.name + "(" + ref.section + ")";
}

std::string ManAddress(const ManRef& ref) {
    std::string out = "man:";
    const std::string title = ManTitle(ref);
    // "%" is not among the characters kept, so it is escaped too and PercentDecoded restores the
    // title exactly. Unsigned bytes keep the two hex lookups within 0 to 15.
    for (unsigned char c : title) {
        if (std::isalnum(c) ||
            std::string_view("-._~()/:+@").find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace quillet
