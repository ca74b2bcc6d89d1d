#include "bench_documents.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace quillet::bench {

std::string TempDirectory() {
    std::string tmpl = "/tmp/quillet-bench-XXXXXX";
    return std::string(mkdtemp(tmpl.data())) + "/";
}

static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string MakeDocument(const std::string& dir, const std::string& name, size_t bytes,
                         int nodes, size_t subFileBytes) {
    // A vocabulary of some thousands of words, like a manual's, built from syllables.
    static const char* syllables[] = {"in", "fo", "ta", "ble", "no", "de", "re", "ad", "er", "sho",
                                      "ws", "te", "xt", "fi", "les", "me", "nu", "cro", "ss", "ref"};
    static std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 20; ++b)
                for (int c = 0; c < 12; ++c) w.push_back(std::string(syllables[a]) + syllables[b] + (c < 10 ? syllables[c] : ""));
        for (const char* common : {"the", "of", "and", "a", "to", "is", "files.", "Info,"}) {
            for (int k = 0; k < 300; ++k) w.push_back(common);  // common words come often
        }
        return w;
    }();
    size_t perNode = bytes / static_cast<size_t>(nodes);
    std::vector<std::string> bodies;
    std::string current;
    unsigned seed = 1;
    for (int i = 0; i < nodes; ++i) {
        std::string node = "\x1f\nFile: " + name + ",  Node: Node " + std::to_string(i);
        if (i + 1 < nodes) node += ",  Next: Node " + std::to_string(i + 1);
        if (i > 0) node += ",  Prev: Node " + std::to_string(i - 1);
        node += ",  Up: " + (i == 0 ? std::string("(dir)") : std::string("Node 0")) + "\n\n";
        if (i == 0) {
            node += "* Menu:\n\n";
            for (int k = 1; k < nodes && k < 200; ++k) node += "* Node " + std::to_string(k) + "::\n";
        }
        size_t lineLen = 0;
        while (node.size() < perNode) {
            seed = seed * 1103515245u + 12345u;
            const std::string& w = words[(seed >> 8) % words.size()];
            node += w;
            lineLen += w.size() + 1;
            if (lineLen > 70) {
                node += "\n";
                lineLen = 0;
            } else {
                node += " ";
            }
            if ((seed >> 8) % 97 == 0) node += "*note Node " + std::to_string((seed >> 4) % nodes) + ":: ";
        }
        node += "\n";
        if (subFileBytes == 0 || current.size() + node.size() <= subFileBytes || current.empty()) {
            current += node;
        } else {
            bodies.push_back(current);
            current = node;
        }
    }
    bodies.push_back(current);
    std::string preamble = "This is " + name + ", generated for Quillet's benchmarks.\n\n";
    // The tag table gives each node's separator as an offset into the document as if its
    // sub-files' bodies followed one another after the main file's preamble, as makeinfo does.
    std::string tags = "\x1f\nTag Table:\n";
    if (subFileBytes != 0) tags += "(Indirect)\n";
    size_t offset = preamble.size();
    std::vector<size_t> starts;
    for (const std::string& body : bodies) {
        starts.push_back(offset);
        for (size_t at = body.find('\x1f'); at != std::string::npos; at = body.find('\x1f', at + 1)) {
            size_t nameAt = body.find("Node: ", at) + 6;
            size_t end = body.find(',', nameAt);
            tags += "Node: " + body.substr(nameAt, end - nameAt) + "\x7f" + std::to_string(offset + at) + "\n";
        }
        offset += body.size();
    }
    tags += "\x1f\nEnd Tag Table\n";
    if (subFileBytes == 0) {
        WriteFile(dir + name, preamble + bodies[0] + tags);
        return dir + name;
    }
    std::string main = preamble + "\x1f\nIndirect:\n";
    for (size_t i = 0; i < bodies.size(); ++i) {
        std::string sub = name + "-" + std::to_string(i + 1);
        WriteFile(dir + sub, preamble + bodies[i]);
        main += sub + ": " + std::to_string(starts[i]) + "\n";
    }
    WriteFile(dir + name, main + tags);
    return dir + name;
}

}  // namespace quillet::bench
