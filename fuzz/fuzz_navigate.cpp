// SPDX-License-Identifier: GPL-3.0-or-later
// The node jump and the history over a split document generated from the input: the
// first bytes shape the document (node names, pointers, menus, sub-files plain or
// gzipped, honest or lying tag table), the rest is a run of commands (jumps by name and
// by typed reference, Back, Forward, Next, Previous, Up, link clicks, reloads and
// sub-files replaced on disk).
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "fuzz_engine.h"
#include "nav/history.h"
#include "nav/link_following.h"

namespace {

using namespace quillet;

// Builds a small split Info document from the fuzzer's bytes, then runs navigation commands over
// it and traps when the state leaves its tables or the wrong node is shown. One Input is read
// front to back by Shape, Write and the command loop in turn, so adding or removing a pick changes
// the meaning of all bytes after it. Write clears the honest flag when it alters a table position
// or leaves a sub-file out, and the loop clears it on replacing one. The bounds are checked after
// each command, the shown node's name only while the flag holds.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    // Reads as 0 past the end, so a short input still yields a whole document, with each remaining
    // choice taking its first option.
    uint8_t Byte() { return i_ < n_ ? p_[i_++] : 0; }
    // Uses one byte, so results stay below 256 whatever the count; a count of 0 uses none.
    size_t Pick(size_t count) { return count ? Byte() % count : 0; }
    std::string Bytes(size_t most) {
        size_t len = std::min(Pick(most + 1), n_ - std::min(i_, n_));
        std::string s(reinterpret_cast<const char*>(p_ + i_), len);
        i_ += len;
        return s;
    }
    bool Done() const { return i_ >= n_; }

  private:
    const uint8_t* p_;
    size_t n_;
    size_t i_ = 0;
};

std::string Gzip(const std::string& text) {
    z_stream z{};
    // The gzip wrapper, asked for by 15 + 16, is larger than the zlib one compressBound allows
    // for; the extra 32 bytes let a single deflate call finish the stream.
    std::string out(compressBound(static_cast<uLong>(text.size())) + 32, '\0');
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Node {
    std::string name, next, prev, up, body;
    // Counted from 1, matching the file names: 1 is doc-1.
    size_t sub = 1;
};

struct Document {
    std::vector<Node> nodes;
    size_t subFiles = 1;
    bool honest = true;  // true positions, every sub-file there and never replaced
};

const char* const kNames[] = {"Top",         "Alpha", "Beta", "Node (1)", "x:y",   "a.b",
                              "Caf\xc3\xa9", " sp ",  "Top",  "\xff\xfe", "(doc)", "Z"};
// Targets beside the plain node names: other manuals, a reference with its file, a name no node
// has, an unclosed parenthesis, and an empty one, for which Write omits the header field.
const char* const kPointers[] = {"(dir)", "(doc)Top", "(gone)Top", "Nowhere", "(doc", ""};

Document Shape(Input& in) {
    Document doc;
    doc.subFiles = 1 + in.Pick(5);
    size_t count = 1 + in.Pick(24);
    for (size_t i = 0; i < count; ++i) {
        Node n;
        // One pick per statement: the order of the input's bytes is the order written.
        std::string base = kNames[in.Pick(std::size(kNames))];
        // A suffix of 0 lets names repeat: nodes 2 and 5 can both become "Alpha0". The first node
        // is Top whatever was picked, though its bytes are still used.
        size_t number = in.Pick(3) ? i : 0;
        n.name = i == 0 ? std::string("Top") : base + std::to_string(number);
        // Spreads the nodes in rising sub-file order, which Write's running positions rely on.
        // Five nodes over two sub-files give 1, 1, 1, 2, 2; with fewer nodes than sub-files some
        // stay empty.
        n.sub = 1 + i * doc.subFiles / count;
        doc.nodes.push_back(n);
    }
    auto pointer = [&]() -> std::string {
        size_t k = in.Pick(count + std::size(kPointers));
        // With 4 nodes, a pick of 1 names the second node and 4 gives "(dir)". This runs once all
        // nodes exist, so a pointer can also name a later one.
        return k < count ? doc.nodes[k].name : kPointers[k - count];
    };
    for (Node& n : doc.nodes) {
        n.next = pointer();
        n.prev = pointer();
        n.up = pointer();
        n.body = "\n";
        size_t entries = in.Pick(4);
        if (entries) n.body += "* Menu:\n\n";
        for (size_t k = 0; k < entries; ++k) n.body += "* " + pointer() + "::\tEntry.\n";
        if (in.Pick(2)) n.body += "See *note " + pointer() + "::.\n";
        // Any bytes but a separator or a tag table's delete, which would make nodes of
        // their own where the tables say none are.
        std::string bytes = in.Bytes(12);
        std::replace(bytes.begin(), bytes.end(), '\x1f', '.');
        std::replace(bytes.begin(), bytes.end(), '\x7f', '.');
        n.body += bytes + "\n";
    }
    return doc;
}

// The sub-files and the main file with its indirect and tag tables.
void Write(const Document& doc, Input& in, MemoryFileSystem& fs, bool& honest) {
    const std::string preamble = "This is doc, made for a test.\n\n";
    std::vector<std::string> subs(doc.subFiles + 1, preamble);
    // Where each sub-file begins in the positions of the whole document, which count the preamble
    // once. Slot 0 is unused, and the one past the last sub-file takes the end of its text.
    std::vector<size_t> starts(doc.subFiles + 2, preamble.size());
    std::vector<int64_t> positions;
    for (const Node& n : doc.nodes) {
        std::string& text = subs[n.sub];
        // The preamble is 31 bytes. If doc-1's nodes take 100 bytes, the first node of doc-2 gets
        // 131, though it lies at byte 31 of its own file.
        positions.push_back(static_cast<int64_t>(starts[n.sub] + text.size() - preamble.size()));
        text += "\x1f\nFile: doc,  Node: " + n.name;
        if (!n.next.empty()) text += ",  Next: " + n.next;
        if (!n.prev.empty()) text += ",  Prev: " + n.prev;
        if (!n.up.empty()) text += ",  Up: " + n.up;
        text += "\n" + n.body;
        starts[n.sub + 1] = starts[n.sub] + text.size() - preamble.size();
        // Carried to all later slots, so that a sub-file without nodes still has a start: the end
        // of the text before it.
        for (size_t k = n.sub + 2; k < starts.size(); ++k) starts[k] = starts[n.sub + 1];
    }
    std::string main = preamble + "\x1f\nIndirect:\n";
    for (size_t k = 1; k <= doc.subFiles; ++k)
        main += "doc-" + std::to_string(k) + ": " + std::to_string(starts[k]) + "\n";
    main += "\x1f\nTag Table:\n(Indirect)\n";
    for (size_t i = 0; i < doc.nodes.size(); ++i) {
        int64_t pos = positions[i];
        if (in.Pick(8) == 0) {
            // Shifts by -128 to 127, so an early position can turn negative. A shift of 0 clears
            // the flag as well.
            pos += static_cast<int8_t>(in.Byte());
            honest = false;
        }
        main += "Node: " + doc.nodes[i].name + "\x7f" + std::to_string(pos) + "\n";
        // The separator and "File: doc,  Node: " take 20 bytes, so with an unshifted position the
        // anchor falls on the first byte of the node's name.
        if (in.Pick(6) == 0)
            main += "Ref: Mark" + std::to_string(i) + "\x7f" + std::to_string(pos + 20) + "\n";
    }
    main += "\x1f\nEnd Tag Table\n";
    if (in.Pick(2))
        main +=
            "\x1f\nLocal Variables:\ncoding: " + std::string(in.Pick(2) ? "utf-8" : "iso-8859-1") +
            "\nEnd:\n";
    fs.files["/f/doc"] = main;
    for (size_t k = 1; k <= doc.subFiles; ++k) {
        std::string name = "/f/doc-" + std::to_string(k);
        switch (in.Pick(8)) {
            case 0:
                // Only the compressed file is stored, and the flag is kept: its nodes must show
                // just as plain ones do.
                fs.files[name + ".gz"] = Gzip(subs[k]);
                break;
            case 1:
                honest = false;  // missing
                break;
            default:
                fs.files[name] = subs[k];
        }
    }
}

// The name the header of the node shown gives itself.
std::string ShownName(const std::string& nodeText) {
    // Searching from 1 keeps a newline in the very first byte from ending the header line.
    size_t eol = nodeText.find('\n', 1);
    std::string line = nodeText.substr(1, eol == std::string::npos ? std::string::npos : eol - 1);
    std::string name;
    ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
        if (KeyIs(key, "node")) name = std::string(value);
        return true;
    });
    return name;
}

[[noreturn]] void Broken(const char* what, const DocumentState& d, const std::string& shown) {
    std::fprintf(stderr, "fuzz_navigate: %s (node \"%s\", text of \"%s\", history %d of %d)\n",
                 what, shown.c_str(), ShownName(d.NodeText).c_str(), d.HistPos, d.HistLen);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    Document doc = Shape(in);
    fuzz::FuzzEngine f;
    bool honest = true;
    Write(doc, in, f.files, honest);
    DocumentState& d = *f.e.doc;
    GoToNode(f.e, "(doc)Top", true);
    static const bool trace = std::getenv("QUILLET_FUZZ_TRACE") != nullptr;  // replaying a finding
    if (trace) {
        for (const auto& [name, text] : f.files.files)
            std::fprintf(stderr, "--- %s\n%s\n", name.c_str(), text.c_str());
    }
    // The last byte can still be a command; what it picks after that reads as 0.
    for (int step = 0; step < 64 && !in.Done(); ++step) {
        int command = static_cast<int>(in.Pick(12));
        if (trace)
            std::fprintf(stderr, "command %d after \"%s\"\n", command, f.surface.shownNode.c_str());
        switch (command) {
            case 0:
                GoToNode(f.e, doc.nodes[in.Pick(doc.nodes.size())].name, true);
                break;
            case 1: {
                std::string ref = "(doc)" + doc.nodes[in.Pick(doc.nodes.size())].name;
                GoToNode(f.e, ref, in.Pick(2) != 0);
                break;
            }
            case 2:
                GoBack(f.e);
                break;
            case 3:
                GoForward(f.e);
                break;
            case 4:
                GoNext(f.e);
                break;
            case 5:
                GoPrevious(f.e);
                break;
            case 6:
                GoUp(f.e);
                break;
            case 7:
                GoDirectory(f.e);
                break;
            case 8: {
                // Scales one byte to an offset below the text's size: in 1000 bytes, 128 gives 500
                // and 255 gives 996.
                size_t at = d.NodeText.empty() ? 0 : in.Pick(256) * d.NodeText.size() / 256;
                f.view.SetSelStart(static_cast<int32_t>(at));
                FollowLinkAtCaret(f.e);
                break;
            }
            case 9: {
                std::string typed = in.Bytes(10);
                GoToNode(f.e, typed, in.Pick(2) != 0);
                break;
            }
            case 10:
                OpenFile(f.e, "/f/doc");
                break;
            case 11: {
                // A sub-file replaced on disk: its nodes moved and one of them renamed.
                std::string name = "/f/doc-" + std::to_string(1 + in.Pick(doc.subFiles));
                auto it = f.files.files.find(name);
                // A gzipped or missing sub-file is not under this name, so the command does
                // nothing.
                if (it == f.files.files.end()) break;
                std::string text = it->second;
                size_t cut = std::min(text.size(), in.Pick(64));
                // Text after the cut moves by 33 bytes while the tables in /f/doc keep the old
                // positions. A cut below 31 lands in the preamble, a later one in what follows it.
                it->second = text.substr(0, cut) + "\x1f\nFile: doc,  Node: Moved\n\nmoved\n" +
                             text.substr(cut);
                honest = false;
                break;
            }
        }
        // HistPos may equal HistLen, but HistLen, LastNode and CacheCount must stay below their
        // slot counts.
        if (d.HistPos < 0 || d.HistPos > d.HistLen || d.HistLen >= kHistorySlots ||
            d.LastNode >= kNodeSlots || d.CacheCount >= kCacheSlots) {
            Broken("a count outside its table", d, f.surface.shownNode);
        }
        // With true positions, the text shown is the node asked for.
        if (honest && !f.surface.shownNode.empty() &&
            ShownName(d.NodeText) != f.surface.shownNode) {
            // Only names are compared, so a mix-up between two nodes of the same name goes
            // unnoticed here.
            Broken("another node's text under the node's name", d, f.surface.shownNode);
        }
    }
    return 0;
}
