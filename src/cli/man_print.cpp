// SPDX-License-Identifier: GPL-3.0-or-later
#include "man_print.h"

#include <cstdio>
#include <cstdlib>

#include "man/man_formatter.h"
#include "man/man_ref.h"

namespace quillet {

// Reads the arguments as a request for one man page and writes its formatted text to stdout. Until
// a page is recognised nothing is printed, so on an empty result the caller can read the same
// arguments another way. Afterwards a failure gives 1 and a message on stderr.
std::optional<int> PrintManPage(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    int width = 80;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--shown") continue;
        if (args[i] == "--width" && i + 1 < args.size()) {
            char* end = nullptr;
            const long w = std::strtol(args[i + 1].c_str(), &end, 10);
            // For "60x" end stops at the x; an empty value parses as 0 and fails the lower bound.
            if (*end != '\0' || w < 20 || w > 1000) return std::nullopt;
            width = int(w);
            ++i;
            continue;
        }
        rest.push_back(args[i]);
    }
    if (rest.size() != 1) return std::nullopt;
    const std::string& page = rest[0];
    std::optional<ManRef> ref = ParseManAddress(page);
    if (!ref) ref = ParseManReference(page);
    // The dash test keeps an unknown option from being taken for a file path.
    if (!ref && !page.empty() && page[0] != '-' && LooksLikeManFile(page))
        ref = ManRef{"", "", page};
    if (!ref) return std::nullopt;

    ManFormatRequest request;
    request.ref = *ref;
    request.width = width;
    const ManFormatResult r = FormatManPage(request);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", MessageText(r.message).c_str());
        return 1;
    }
    std::fwrite(r.page.text.data(), 1, r.page.text.size(), stdout);
    return 0;
}

}  // namespace quillet
