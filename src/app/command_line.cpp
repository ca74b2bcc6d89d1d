// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <cctype>

#include "app/place_address.h"
#include "man/man_ref.h"
#include "platform/version.h"

namespace quillet {

// Turns the program's arguments into a StartRequest that says what to open, or which argument was
// refused. ParseArguments deals with help and version, gives the first argument to First and keeps
// the rest as items to follow. First tries one form after another and the first that fits wins, so
// the order of its tests decides what an ambiguous text means. The caller supplies the test for
// files, isFile.
const char* const kUsage =
    "usage: quillet [FILE | NAME | (MANUAL)NODE | info:MANUAL#NODE | info://MANUAL/NODE]"
    " [ITEM...]\n"
    "       quillet info:MANUAL?line=N#NODE | file:///PATH?line=N#NODE\n"
    "       quillet PAGE(SECTION) | man:PAGE | man:PAGE.SECTION | PAGE-FILE\n"
    "\n"
    "Opens an Info file, or a manual found along the Info path (INFOPATH, else\n"
    "~/.local/share/info, /usr/local/share/info, /usr/share/info), at its Top node or\n"
    "the node named. A NAME that is no manual is looked up in the Directory's entries,\n"
    "then among the index entries the library has read. Each ITEM is then taken in the\n"
    "node reached so far: a menu entry (a beginning is enough), else a node name, else\n"
    "an index entry. The addresses Edit > Copy Link to This Place copies (parts\n"
    "percent-encoded) open the node with its line N at the top. A man page is\n"
    "formatted by the system's man.\n"
    "\n"
    "A running window takes the arguments of a later quillet (in a new tab, the window\n"
    "raised; with none, only raised) and that quillet ends at once.\n"
    "\n"
    "  --new-window  a window of its own, which leaves the session to the first\n"
    "  --help        this text\n"
    "  --version     the program's version\n";
std::string VersionText() { return std::string("Quillet ") + kVersion + "\n" + kLicenceNotice; }

namespace {

std::string PercentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        auto hex = [](char c) {
            return std::isdigit(static_cast<unsigned char>(c))
                       ? c - '0'
                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        };
        // Both hex digits must be there, else the "%" is copied as it stands. "%2F" gives 2 * 16 +
        // 15 = 47, which is "/". The result is not decoded again: "%2541" ends as "%41".
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// An empty manual name makes the request Bad, with the argument as typed. First uses this to
// refuse an address, by passing an empty name on purpose.
StartRequest Manual(std::string manual, std::string node, const std::string& arg) {
    StartRequest r;
    if (manual.empty()) {
        r.kind = StartRequest::Kind::Bad;
        r.bad = arg;
        return r;
    }
    r.kind = StartRequest::Kind::Manual;
    r.manual = std::move(manual);
    r.node = std::move(node);
    return r;
}

// A manual named without a node may be a name to look up.
StartRequest Bare(StartRequest r) {
    // "coreutils" is bare, "info:coreutils#Top" is not. First does not send the "(manual)" forms
    // through here, so "(coreutils)" is not marked as a name to look up.
    r.bare = r.kind == StartRequest::Kind::Manual && r.node.empty();
    return r;
}

}  // namespace

namespace {
StartRequest First(const std::string& a, bool (*isFile)(const std::string&));
}  // namespace

StartRequest ParseArguments(const std::vector<std::string>& args,
                            bool (*isFile)(const std::string&)) {
    StartRequest r;
    // All arguments are searched before the first is parsed, so "--help" counts even after one
    // that would be refused. Of help and version, the one further left wins.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            r.kind = StartRequest::Kind::Help;
            return r;
        }
        if (a == "--version") {
            r.kind = StartRequest::Kind::Version;
            return r;
        }
    }
    if (args.empty()) return r;
    r = First(args[0], isFile);
    if (r.kind == StartRequest::Kind::Bad) return r;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& item = args[i];
        if (item.empty() || item[0] == '-') {
            // A fresh request, so nothing of the manual already parsed stays in a refused one.
            StartRequest bad;
            bad.kind = StartRequest::Kind::Bad;
            bad.bad = item;
            return bad;
        }
        r.items.push_back(item);
    }
    return r;
}

namespace {

// The first argument: what to open.
StartRequest First(const std::string& a, bool (*isFile)(const std::string&)) {
    StartRequest r;
    if (a.empty() || (a[0] == '-' && a != "-")) {
        r.kind = StartRequest::Kind::Bad;
        r.bad = a;
        return r;
    }
    // A man page: "ls(1)", a man: address, or a page file such as /x/ls.1.gz.
    if (ParseManAddress(a) || ParseManReference(a)) {
        r.kind = StartRequest::Kind::Page;
        r.path = a;
        return r;
    }
    // The look of the name is not enough; one that is no file goes on to the tests below.
    // "/x/ls.1.gz" is passed on as "man:/x/ls.1.gz".
    if (LooksLikeManFile(a) && isFile(a)) {
        r.kind = StartRequest::Kind::Page;
        r.path = "man:" + a;
        return r;
    }
    // Must come before the test for "info:", which this form would also pass. The text is split at
    // the first slash before it is decoded, so a "%2F" in the manual's name does not end it.
    // Without a slash the whole rest is the manual.
    if (StartsWith(a, "info://")) {
        // info://MANUAL/NODE
        std::string rest = a.substr(7);
        size_t slash = rest.find('/');
        return Bare(Manual(
            PercentDecoded(rest.substr(0, slash)),
            slash == std::string::npos ? std::string() : PercentDecoded(rest.substr(slash + 1)),
            a));
    }
    if (StartsWith(a, "info:")) {
        // info:MANUAL?line=N#NODE (also "info:(MANUAL)NODE")
        std::string rest = PercentDecoded(a.substr(5));
        if (!rest.empty() && rest[0] == '(') {
            size_t close = rest.find(')');
            if (close == std::string::npos) return Manual("", "", a);
            return Manual(rest.substr(1, close - 1), rest.substr(close + 1), a);
        }
        std::optional<PlaceAddress> place = ParsePlaceAddress(a);
        if (!place) return Manual("", "", a);
        StartRequest m = Bare(Manual(place->manual, place->node, a));
        m.line = place->line;
        return m;
    }
    if (a[0] == '(') {
        size_t close = a.find(')');
        if (close == std::string::npos) return Manual("", "", a);
        return Manual(a.substr(1, close - 1), a.substr(close + 1), a);
    }
    if (StartsWith(a, "file://")) {
        // file:///PATH?line=N#NODE
        std::optional<PlaceAddress> place = ParsePlaceAddress(a);
        if (!place) {
            r.kind = StartRequest::Kind::Bad;
            r.bad = a;
            return r;
        }
        r.kind = StartRequest::Kind::File;
        r.path = place->manual;
        r.node = place->node;
        r.line = place->line;
        return r;
    }
    // An existing file wins over a manual of the same name. A text with a slash is a path even
    // when no such file exists, so it is not looked up as a name.
    if (isFile(a) || a.find('/') != std::string::npos) {
        r.kind = StartRequest::Kind::File;
        r.path = a;
        return r;
    }
    return Bare(Manual(a, "", a));
}

}  // namespace
}  // namespace quillet
