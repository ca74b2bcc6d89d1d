// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_documents.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace quillet::bench {

// Each call makes a new folder, and the caller is the one to remove it. mkdtemp fills in the X's
// in place, so the template has to be a writable string. The closing slash matters: callers join
// file names on directly.
std::string TempDirectory() {
    std::string tmpl = "/tmp/quillet-bench-XXXXXX";
    return std::string(mkdtemp(tmpl.data())) + "/";
}

// Binary mode and an explicit length keep the bytes on disk the same as in memory. The tag tables
// hold byte offsets, and index nodes contain NUL bytes.
static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string MakeDocument(const std::string& dir, const std::string& name, size_t bytes, int nodes,
                         size_t subFileBytes) {
    // A vocabulary of some thousands of words, like a manual's, built from syllables.
    static const char* syllables[] = {"in",  "fo", "ta",  "ble", "no", "de", "re",
                                      "ad",  "er", "sho", "ws",  "te", "xt", "fi",
                                      "les", "me", "nu",  "cro", "ss", "ref"};
    // Built once, on the first call. The loops give 20 * 20 * 12 = 4,800 entries, the last two
    // values of c leaving the third syllable out; the 8 common words add 2,400, so a third of the
    // draws are common words.
    static std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 20; ++b)
                for (int c = 0; c < 12; ++c)
                    w.push_back(std::string(syllables[a]) + syllables[b] +
                                (c < 10 ? syllables[c] : ""));
        for (const char* common : {"the", "of", "and", "a", "to", "is", "files.", "Info,"}) {
            for (int k = 0; k < 300; ++k) w.push_back(common);  // common words come often
        }
        return w;
    }();
    // `nodes` must be above 0. The share is a lower bound: node 0 gets no filler at all when its
    // menu alone is longer.
    size_t perNode = bytes / static_cast<size_t>(nodes);
    std::vector<std::string> bodies;
    std::string current;
    // A fixed seed, so the same arguments give the same document on every run.
    unsigned seed = 1;
    for (int i = 0; i < nodes; ++i) {
        std::string node = "\x1f\nFile: " + name + ",  Node: Node " + std::to_string(i);
        if (i + 1 < nodes) node += ",  Next: Node " + std::to_string(i + 1);
        if (i > 0) node += ",  Prev: Node " + std::to_string(i - 1);
        node += ",  Up: " + (i == 0 ? std::string("(dir)") : std::string("Node 0")) + "\n\n";
        if (i == 0) {
            node += "* Menu:\n\n";
            // At most 199 entries; later nodes are reached by Next, Prev and notes.
            for (int k = 1; k < nodes && k < 200; ++k)
                node += "* Node " + std::to_string(k) + "::\n";
        }
        size_t lineLen = 0;
        while (node.size() < perNode) {
            // The low bits of such a generator repeat after short periods, so the shift drops them
            // before the remainder picks a word.
            seed = seed * 1103515245u + 12345u;
            const std::string& w = words[(seed >> 8) % words.size()];
            node += w;
            lineLen += w.size() + 1;
            // The break comes after the word that passes 70 columns. Notes are not counted in
            // lineLen, so a line with one runs longer.
            if (lineLen > 70) {
                node += "\n";
                lineLen = 0;
            } else {
                node += " ";
            }
            // About one word in 97 is followed by a note; the remainder by `nodes` keeps its
            // target an existing node.
            if ((seed >> 8) % 97 == 0)
                node += "*note Node " + std::to_string((seed >> 4) % nodes) + ":: ";
        }
        node += "\n";
        // A node is never cut. With a limit of 1000 and nodes of 400 bytes, two share a body and
        // the third starts the next. The test for an empty body lets a node above the limit have
        // one to itself.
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
        // The words contain no separator byte, so each one found starts a node. The first "Node: "
        // after it is the header's own, and a comma always ends the name because Up follows.
        for (size_t at = body.find('\x1f'); at != std::string::npos;
             at = body.find('\x1f', at + 1)) {
            size_t nameAt = body.find("Node: ", at) + 6;
            size_t end = body.find(',', nameAt);
            // With a preamble of 60 bytes and a first body of 1000, the second body's first node
            // is listed at 1060, though it stands at 60 in its own file.
            tags += "Node: " + body.substr(nameAt, end - nameAt) + "\x7f" +
                    std::to_string(offset + at) + "\n";
        }
        offset += body.size();
    }
    tags += "\x1f\nEnd Tag Table\n";
    // Without a limit there is exactly one body, and the offsets are plain positions in this file.
    if (subFileBytes == 0) {
        WriteFile(dir + name, preamble + bodies[0] + tags);
        return dir + name;
    }
    std::string main = preamble + "\x1f\nIndirect:\n";
    for (size_t i = 0; i < bodies.size(); ++i) {
        std::string sub = name + "-" + std::to_string(i + 1);
        // Each sub-file repeats the preamble, which its listed start counts only once for the
        // whole document.
        WriteFile(dir + sub, preamble + bodies[i]);
        main += sub + ": " + std::to_string(starts[i]) + "\n";
    }
    WriteFile(dir + name, main + tags);
    return dir + name;
}

namespace {

// Words as manuals use them: common English, with a vocabulary of terms made of syllables.
const std::vector<std::string>& LibraryWords() {
    // 18 * 18 * 4 = 1,296 made words and 28 * 60 = 1,680 common ones. The queries in
    // library_bench.cpp rely on these lists: "buffer" is buf + fer, "config*" needs con + fig, and
    // "default value" needs two of the common words.
    static const std::vector<std::string> words = [] {
        static const char* syllables[] = {"con",  "fig", "ur",  "at",   "ion", "file",
                                          "sys",  "tem", "op",  "tion", "ar",  "gu",
                                          "ment", "re",  "gex", "buf",  "fer", "lex"};
        std::vector<std::string> w;
        for (const char* a : syllables)
            for (const char* b : syllables)
                for (const char* c : {"", "s", "ed", "ing"}) w.push_back(std::string(a) + b + c);
        for (const char* common :
             {"the",   "of",     "and",   "a",       "to",   "is",     "in",
              "that",  "for",    "it",    "with",    "as",   "this",   "by",
              "be",    "when",   "which", "command", "file", "option", "line",
              "value", "output", "input", "default", "see",  "each",   "one"}) {
            for (int k = 0; k < 60; ++k) w.push_back(common);  // common words come often
        }
        return w;
    }();
    return words;
}

struct Random {
    unsigned seed;
    // Each call moves the seed on, so adding, dropping or moving a draw changes all text generated
    // after it. The result is below 2^24.
    unsigned Next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    }
    const std::string& Word() { return LibraryWords()[Next() % LibraryWords().size()]; }
};

std::string ManualName(int k) { return "manual" + std::to_string(k); }

// The number at the end keeps names unique within a manual, whatever words are drawn.
std::string NodeName(int manual, int i, Random& r) {
    if (i == 0) return "Top";
    (void)manual;
    return r.Word() + " " + r.Word() + " " + std::to_string(i);
}

// The whole manual: preamble, nodes and index; split into sub-files of `subBytes` when
// that is not 0.
void WriteManual(const std::string& dir, int k, size_t bytes, unsigned variant) {
    // Manual and variant together choose the text: manual 7 starts from 55450 as variant 0 and
    // from 160179 as variant 1.
    Random r{static_cast<unsigned>(k * 7919 + 17) + variant * 104729u};
    const std::string file = ManualName(k) + ".info";
    int count = std::max(4, static_cast<int>(bytes / 3500));
    std::vector<std::string> names;
    // All names are drawn before any text, since headers, menus and notes also name later nodes.
    for (int i = 0; i < count; ++i) names.push_back(NodeName(k, i, r));
    names.push_back("Concept Index");
    // The index node's position. The loop below stops before it, so names[i + 1] always exists and
    // the last ordinary node's Next is the index.
    const int last = static_cast<int>(names.size()) - 1;
    struct Entry {
        std::string text;
        int node, line;
    };
    std::vector<Entry> entries;
    std::vector<std::string> nodes;
    for (int i = 0; i < last; ++i) {
        std::string head = "\x1f\nFile: " + file + ",  Node: " + names[static_cast<size_t>(i)] +
                           ",  Next: " + names[static_cast<size_t>(i + 1)];
        if (i > 0) head += ",  Prev: " + names[static_cast<size_t>(i - 1)];
        head += ",  Up: " + std::string(i == 0 ? "(dir)" : "Top") + "\n";
        std::string body = "\n" + names[static_cast<size_t>(i)] + "\n" +
                           std::string(names[static_cast<size_t>(i)].size(), '*') + "\n\n";
        int line = 5;  // the header is line 1
        std::string current;
        // An eighth of the size is left for headers, menus and the index. 419,430 bytes make 119
        // nodes with a target of 3,084 each.
        size_t target = bytes * 7 / 8 / static_cast<size_t>(count);
        while (body.size() < target) {
            const std::string& w = r.Word();
            if (current.size() + w.size() + 1 > 72) {
                body += current + "\n";
                current.clear();
                // Counts the line just added; after each line whose number divides by 9 comes a
                // blank one, which must be counted too or the index would point too high.
                if (++line % 9 == 0) {
                    body += "\n";
                    ++line;
                }
                if (r.Next() % 20 == 0) entries.push_back({r.Word() + " " + r.Word(), i, line});
            }
            if (!current.empty()) current += ' ';
            current += w;
            if (r.Next() % 150 == 0) {
                current += " (*note " +
                           names[static_cast<size_t>(r.Next() % static_cast<unsigned>(last))] +
                           "::)";
            }
        }
        body += current + "\n";
        // Top lists every other node; nodes 1, 11, 21 and so on list the nine after them, as 11
        // does 12 to 20.
        if (i == 0 || i % 10 == 1) {
            body += "\n* Menu:\n\n";
            int from = i == 0 ? 1 : i + 1;
            for (int c = from; c < last && c < from + (i == 0 ? last : 9); ++c) {
                body += "* " + names[static_cast<size_t>(c)] + "::\n";
            }
            if (i == 0) body += "* Concept Index::\n";
        }
        nodes.push_back(head + body);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.text < b.text; });
    // The index marker contains NUL bytes, which would end a plain literal early, so its length of
    // 21 is given and must follow any edit.
    std::string index = "\x1f\nFile: " + file +
                        ",  Node: Concept Index,  Prev: " + names[static_cast<size_t>(last - 1)] +
                        ",  Up: Top\n\nConcept Index\n*************\n\n" +
                        std::string("\0\b[index\0\b]\n* Menu:\n\n", 21);
    for (const Entry& e : entries) {
        std::string left = "* " + e.text + ":";
        // Pads to column 41, but keeps at least one space after a longer entry.
        left.resize(std::max<size_t>(left.size() + 1, 41), ' ');
        std::string mid = names[static_cast<size_t>(e.node)] + ".";
        mid.resize(std::max<size_t>(mid.size() + 1, 22), ' ');
        index += left + mid + "(line " + std::to_string(e.line) + ")\n";
    }
    nodes.push_back(index + "\n");

    std::string preamble = "This is " + file + ", generated for Quillet's benchmarks.\n\n";
    std::string trailer = "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";
    std::error_code ec;
    // Sub-files are numbered from 1 without gaps, so the first one not found ends the loop.
    // Otherwise a rewrite into fewer parts would leave old ones behind.
    for (int part = 1;; ++part) {  // earlier sub-files go
        if (!std::filesystem::remove(dir + file + "-" + std::to_string(part), ec)) break;
    }
    // Manuals 3, 7, 11 and so on are split; the others are one file without a tag table.
    if (k % 4 != 3) {
        std::string text = preamble;
        for (const std::string& n : nodes) text += n;
        WriteFile(dir + file, text + trailer);
        return;
    }
    std::string main = preamble + "\x1f\nIndirect:\n";
    std::string tags = "\x1f\nTag Table:\n(Indirect)\n";
    size_t offset = preamble.size();
    size_t n = 0;
    for (int part = 1; n < nodes.size(); ++part) {
        std::string body;
        size_t partStart = offset;
        // An empty part takes its node whatever the size; without that, a node of 100,000 bytes or
        // more would keep the loop from ever advancing.
        while (n < nodes.size() && (body.empty() || body.size() + nodes[n].size() < 100000)) {
            // The tag is written before offset and n move on, so it names this node and its start.
            tags += "Node: " + names[n] + "\x7f" + std::to_string(offset) + "\n";
            offset += nodes[n].size();
            body += nodes[n++];
        }
        std::string sub = file + "-" + std::to_string(part);
        WriteFile(dir + sub, preamble + body);
        main += sub + ": " + std::to_string(partStart) + "\n";
    }
    WriteFile(dir + file, main + tags + "\x1f\nEnd Tag Table\n" + trailer);
}

}  // namespace

size_t MakeLibrary(const std::string& dir, int manuals, size_t bytes) {
    for (int k = 0; k < manuals; ++k) WriteManual(dir, k, bytes / static_cast<size_t>(manuals), 0);
    size_t total = 0;
    // Sums the whole folder, including files that were there before the call.
    for (const auto& f : std::filesystem::directory_iterator(dir)) total += f.file_size();
    return total;
}

void ChangeManual(const std::string& dir, int manual, unsigned variant) {
    size_t bytes = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        std::string name = f.path().filename().string(), base = ManualName(manual) + ".info";
        // The dash after the full base name keeps manual70 out of manual7's sum. The sizes must be
        // taken before WriteManual, which removes the old sub-files.
        if (name == base || name.rfind(base + "-", 0) == 0) bytes += f.file_size();
    }
    WriteManual(dir, manual, bytes, variant);
}

}  // namespace quillet::bench
