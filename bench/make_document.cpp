// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a generated Info document for the benchmark script:
//   make_document DIR NAME MEGABYTES NODES [SUBFILE_MEGABYTES]
#include <cstdio>
#include <cstdlib>

#include "bench_documents.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: make_document DIR NAME MEGABYTES NODES [SUBFILE_MEGABYTES]\n", stderr);
        return 2;
    }
    size_t mb = std::strtoul(argv[3], nullptr, 10);
    int nodes = std::atoi(argv[4]);
    size_t sub = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 0;
    std::string dir = argv[1];
    if (dir.back() != '/') dir += '/';
    std::puts(quillet::bench::MakeDocument(dir, argv[2], mb << 20, nodes, sub << 20).c_str());
    return 0;
}
