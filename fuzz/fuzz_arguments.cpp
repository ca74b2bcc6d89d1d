// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the addresses handed to the program: the input cut at each NUL is
// the arguments after the program's name; the first argument is also read as an info: or
// file: address, a node reference and a link's address for the desktop. A manual's name
// never leaves the Info path's folders, and what is parsed formats back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/place_address.h"
#include "core/desktop_address.h"
#include "core/info_path.h"
#include "core/node_ref.h"

namespace {

using namespace quillet;

bool IsFakeFile(const std::string& path) { return path.rfind("/f/", 0) == 0; }

// True when `path` is the folder followed by a name of one part other than ".." ("."
// is the folder itself, no regular file).
bool InFolder(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    std::string rest = path.substr(folder.size());
    return !rest.empty() && rest.find('/') == std::string::npos && rest != "..";
}

// A manual's name looked up along a path of two folders: every file asked about is in
// one of them.
void LookUp(const std::string& name) {
    const std::vector<std::string> folders = {"/info/one/", "/info/two/"};
    FolderHolding(name, folders, [&](const std::string& path) {
        if (!InFolder(path, folders[0]) && !InFolder(path, folders[1])) std::abort();
        return false;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (size_t at = 0;;) {
        size_t nul = input.find('\0', at);
        args.push_back(input.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
        if (nul == std::string::npos) break;
        at = nul + 1;
    }

    // A name that is no manual's ("../evil") is refused when looked up, not here.
    StartRequest r = ParseArguments(args, IsFakeFile);
    if (r.kind == StartRequest::Kind::Manual) LookUp(r.manual);

    const std::string& first = args.front();
    if (std::optional<PlaceAddress> p = ParsePlaceAddress(first)) {
        std::optional<PlaceAddress> again = ParsePlaceAddress(FormatPlaceAddress(*p));
        if (!again || !(*again == *p)) std::abort();
        if (!p->isFile) LookUp(p->manual);
    }
    if (std::optional<NodeRef> ref = ParseNodeRef(first)) {
        std::optional<NodeRef> again = ParseNodeRef(FormatNodeRef(*ref));
        if (ref->hasFile && (!again || *again != *ref)) std::abort();
        if (ref->hasFile) LookUp(ref->file);
    }
    LookUp(first);

    // A mail link reaches the desktop with no header line of its own.
    std::string desktop = DesktopAddress(first);
    if (desktop.size() >= 7 &&
        (desktop.compare(0, 7, "mailto:") == 0 || desktop.compare(0, 7, "MAILTO:") == 0)) {
        for (size_t i = 0; i < desktop.size(); ++i) {
            if (desktop[i] == '\n' || desktop[i] == '\r') std::abort();
            if (desktop[i] == '%' && i + 2 < desktop.size() && desktop[i + 1] == '0' &&
                (desktop[i + 2] == 'a' || desktop[i + 2] == 'A' || desktop[i + 2] == 'd' ||
                 desktop[i + 2] == 'D'))
                std::abort();
        }
    }
    return 0;
}
