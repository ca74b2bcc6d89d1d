// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a generated library of Info manuals: make_library DIR MANUALS MEGABYTES
#include <cstdio>
#include <cstdlib>

#include "bench_documents.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: make_library DIR MANUALS MEGABYTES\n", stderr);
        return 2;
    }
    std::string dir = argv[1];
    if (dir.back() != '/') dir += '/';
    size_t bytes = quillet::bench::MakeLibrary(dir, std::atoi(argv[2]),
                                               std::strtoul(argv[3], nullptr, 10) << 20);
    std::printf("%zu\n", bytes);
    return 0;
}
