// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desktop_address.h"

#include <cctype>
#include <vector>

namespace quillet {

namespace {

// Only `a` is lowered, so `b` must be given in lower case.
bool SameLetters(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    // Both must end together: "to" matches neither "t" nor "top".
    return i == a.size() && !b[i];
}

// The text with each encoded or raw line break (and each run of them) one blank.
std::string WithoutLineBreaks(const std::string& s) {
    std::string out;
    bool inBreak = false;
    for (size_t i = 0; i < s.size();) {
        size_t n = 0;
        if (s[i] == '\r' || s[i] == '\n') {
            n = 1;
        } else if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '0') {
            // The third character decides, in either case; a "%0" cut off at the end of the text
            // is copied as it stands.
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 2])));
            if (c == 'a' || c == 'd') n = 3;
        }
        if (n) {
            // Only the first break of a run writes a blank: "a%0D%0Ab" becomes "a%20b".
            if (!inBreak) out += "%20";
            inBreak = true;
            i += n;
        } else {
            out += s[i];
            inBreak = false;
            ++i;
        }
    }
    return out;
}

}  // namespace

// Splits the query at each "&" and rebuilds it from the kept fields, in their order and with their
// names as written: "mailto:x?attach=f&Subject=Hi" gives "mailto:x?Subject=Hi".
std::string DesktopAddress(const std::string& address) {
    const std::string scheme = address.substr(0, 7);
    if (!SameLetters(scheme, "mailto:")) return address;
    const std::string rest = address.substr(7);
    const size_t query = rest.find('?');
    std::string out = "mailto:" + WithoutLineBreaks(rest.substr(0, query));
    if (query == std::string::npos) return out;
    std::vector<std::string> kept;
    size_t start = query + 1;
    for (;;) {
        size_t amp = rest.find('&', start);
        std::string field =
            rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = field.find('=');
        std::string name = field.substr(0, eq);
        // Without "=", `name` is the whole field, so a bare "to" needs this test to be dropped.
        // Names are compared undecoded, so one written with % codes is dropped too.
        if (eq != std::string::npos && (SameLetters(name, "to") || SameLetters(name, "cc") ||
                                        SameLetters(name, "subject") || SameLetters(name, "body")))
            kept.push_back(WithoutLineBreaks(field));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    // When no field was kept, no "?" is added either.
    for (size_t i = 0; i < kept.size(); ++i) out += (i ? "&" : "?") + kept[i];
    return out;
}

}  // namespace quillet
