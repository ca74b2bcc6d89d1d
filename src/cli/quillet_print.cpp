// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-print: the engine on the command line, without a window.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/headless_engine.h"
#include "core/info_loader.h"
#include "core/info_path.h"
#include "core/node_jump.h"
#include "core/presentation.h"
#include "core/reflow.h"
#include "lib/string_helpers.h"
#include "library/indexed_entry.h"
#include "library/library.h"
#include "library/result_text.h"
#include "man/installed_pages.h"
#include "man/man_source.h"
#include "man/page_language.h"
#include "man_print.h"
#include "nav/name_lookup.h"
#include "platform/file_access.h"
#include "platform/headless.h"
#include "platform/version.h"
#include "views/word_search.h"

namespace quillet {
namespace {

const char* const kUsage =
    "usage: quillet-print FILE [NODE]       the text of a node (default: Top)\n"
    "       quillet-print --nodes FILE       the node table: index, name, position, up, sub-file\n"
    "       quillet-print --links FILE NODE  the links of a node: kind, offset, length, target\n"
    "       quillet-print --shown [--width N] FILE NODE\n"
    "                                        the node as the window shows it, as UTF-8 text;\n"
    "                                        with --width, paragraphs filled to N columns\n"
    "       quillet-print --find TEXT FILE   the words holding TEXT, then their nodes with counts\n"
    "       quillet-print --search QUERY [--db FILE]\n"
    "                                        search every manual of the Info path: manual, node,\n"
    "                                        line, kind (index, node, text) and snippet, best "
    "first\n"
    "       quillet-print [--shown] NAME [ITEM...]\n"
    "                                        a manual, Directory entry or indexed entry found\n"
    "                                        along the Info path, then each ITEM in the node\n"
    "                                        reached: a menu entry, a node, an index entry\n"
    "       quillet-print [--shown] [--width N] PAGE\n"
    "                                        a man page formatted (PAGE: ls(1), man:ls, or a\n"
    "                                        page file's path), at N columns (80)\n"
    "       quillet-print --help             this text\n"
    "       quillet-print --version          the program's version\n";

// TAB, LF, CR and backslash written as escapes, so that a reference stays on its line.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

const char* KindName(LinkKind kind) {
    switch (kind) {
        case LinkKind::Menu:
            return "menu";
        case LinkKind::Note:
            return "note";
        case LinkKind::Footnote:
            return "footnote";
        case LinkKind::Address:
            return "address";
    }
    return "?";
}

// A width of columns: a whole number from 1 to 10000.
bool ParseWidth(const std::string& text, int& width) {
    if (text.empty() || text.size() > 5) return false;
    width = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        width = width * 10 + (c - '0');
    }
    return width >= 1 && width <= 10000;
}

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void Write(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

// Loads FILE as the Open command does: its directory becomes the current one, then the
// document is loaded by its name.
void Load(Engine& e, const std::string& file) {
    std::string path = file;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(file, ec);
    if (!ec) path = abs.string();
    e.doc->CurDir = GetPath(path);
    OpenFile(e, e.doc->CurDir + StripPath(path));
}

// Brings the library index up to date (progress on standard error), then prints the
// best 50 results.
int SearchLibrary(const std::string& query, const std::string& db, IndexFileRole role) {
    Library library(db, InfoPathFolders(), role);
    library.SetManFolders(ManPathFolders(), ReaderPageLanguages().folders);
    bool shown = false;
    UpdateReport r = library.Update([&](const UpdateProgress& p) {
        if (p.done == p.total && !shown) return;
        std::fprintf(stderr, "\rIndexing manuals: %d of %d", p.done, p.total);
        shown = true;
    });
    if (shown) {
        std::fprintf(stderr, r.skipped ? " (%d could not be read)\n" : "\n", r.skipped);
    }
    // Nodes left out of the index are named as they are left out: a search that misses
    // them is then no surprise.
    if (!r.unread.empty()) {
        std::fprintf(stderr, "quillet-print: %d %s could not be read and %s not searched:\n",
                     static_cast<int>(r.unread.size()), r.unread.size() == 1 ? "node" : "nodes",
                     r.unread.size() == 1 ? "is" : "are");
        for (const UnreadNode& n : r.unread)
            std::fprintf(stderr, "  %s\n", Escaped(UnreadName(n)).c_str());
    }
    for (const std::string& m : r.partial) {
        std::fprintf(stderr,
                     "quillet-print: %s has more nodes or sub-files than can be read: it is "
                     "indexed in part\n",
                     Escaped(m).c_str());
    }
    if (r.access == IndexAccess::Refused) {
        std::fprintf(stderr, "quillet-print: %s\n", AccessMessage(r.access, db).c_str());
        return 2;
    }
    if (!r.error.empty()) {
        std::fprintf(stderr, "Library %s: %s\n", db.c_str(), r.error.c_str());
        return 1;
    }
    // An index that cannot be written is searched as it is; that it is behind is told.
    bool told = r.access != IndexAccess::Writable && r.stale;
    if (told) std::fprintf(stderr, "%s\n", AccessMessage(r.access, db).c_str());
    for (const SearchHit& h : library.Search(query, 50, false)) {
        Write(Escaped(h.manual) + "\t" + Escaped(h.node) + "\t" + NumStr(h.line) + "\t" +
              KindName(h.kind) + "\t" + Escaped(h.snippet) + "\n");
    }
    // A node text the search found damaged has its manual indexed again before the end
    // (the window does it in the background): else every later search would meet it.
    if (r.access == IndexAccess::Writable && library.Stale()) library.Update();
    return told ? 1 : 0;
}

// Not a file, a path or an option: a name that GNU info too would look up.
bool IsLookUpName(const std::string& a) {
    return !a.empty() && a[0] != '-' && a.find('/') == std::string::npos && !IsRegularFile(a) &&
           !IsRegularFile(a + ".gz");
}

// Shows what a name and its items lead to; false (and said so) when the name leads nowhere.
bool PrintNamed(Engine& e, const std::vector<std::string>& args) {
    e.infoPath = InfoPathFolders();
    std::vector<std::string> dirs = DirFiles(e.infoPath);
    e.doc->CurDir = dirs.empty() ? (e.infoPath.empty() ? std::string("./") : e.infoPath.front())
                                 : GetPath(dirs.front());
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].empty() || args[i][0] == '-') {
            Usage();
            return false;
        }
    }
    NameLookup lookup;
    const std::string db = DefaultLibraryFile();
    lookup.Add({"library", [&db](Engine& en, const std::string& name) -> std::optional<NamedPlace> {
                    if (!IsRegularFile(db)) return std::nullopt;
                    Library library(db, en.infoPath);
                    std::optional<SearchHit> h = IndexedEntry(library, name);
                    if (!h) return std::nullopt;
                    return NamedPlace{"(" + h->manual + ")" + h->node, h->line};
                }});
    std::optional<NamedPlace> place = lookup.Find(e, args[0]);
    if (!place) {
        e.dialogs.Tell(NameNotFound(args[0]));
        return false;
    }
    if (!GoToPlace(e, *place)) return false;
    std::string missing = FollowItems(e, std::vector<std::string>(args.begin() + 1, args.end()));
    if (!missing.empty()) e.dialogs.Tell(ItemNotFound(missing, e.doc->ShownNode.node));
    return true;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        Write(std::string("quillet-print ") + kVersion + "\n" + kLicenceNotice);
        return 0;
    }
    if (std::optional<int> status = PrintManPage(args)) return *status;
    // Never destroyed: main ends the process right after the run, and taking the
    // document apart piece by piece would only delay that.
    HeadlessEngine& run = *new HeadlessEngine(Disk());
    run.view.keepCharacters = !args.empty() && args[0] == "--shown";
    Engine& e = run.e;
    // One node to print needs only the sub-file that holds it.
    e.subFilesOnDemand = true;
    // Other manuals are looked for along the Info path, as the window looks for them.
    e.infoPath = InfoPathFolders();
    // A name that only a man page knows leads to the page.
    static ManSource manPages;
    e.sources.push_back(&manPages);
    RecordingDialogs& dialogs = run.dialogs;
    dialogs.sink = [](const std::string& m) {
        std::fwrite(m.data(), 1, m.size(), stderr);
        std::fputc('\n', stderr);
    };
    InitGlobals();

    if ((args.size() == 2 || (args.size() == 4 && args[2] == "--db")) && args[0] == "--search") {
        if (args.size() == 4) return SearchLibrary(args[1], args[3], IndexFileRole::Named);
        return SearchLibrary(args[1], DefaultLibraryFile(), IndexFileRole::Cache);
    }

    // A first argument that names no file is a manual's name or one to look up, with
    // items to follow, as GNU info reads its arguments.
    {
        size_t first = !args.empty() && args[0] == "--shown" ? 1 : 0;
        if (first < args.size() && IsLookUpName(args[first])) {
            std::vector<std::string> rest(args.begin() + static_cast<long>(first), args.end());
            if (!PrintNamed(e, rest)) return 1;
            Write(first ? PrintedAsUtf8(run.view.Shown(), run.view.Text()) : e.doc->NodeText);
            std::fflush(stdout);
            return dialogs.messages.empty() ? 0 : 1;
        }
    }

    if (args.size() == 2 && args[0] == "--nodes") {
        Load(e, args[1]);
        FinishLoad(e);
        const DocumentState& d = *e.doc;
        for (int i = 0; i <= d.LastNode; ++i) {
            size_t k = static_cast<size_t>(i);
            const NodeSlot& n = d.Nodes[k];
            Write(NumStr(static_cast<int32_t>(i)) + "\t" + n.name + "\t" + NumStr(n.pos) + "\t" +
                  n.up + "\t" + d.NodeFiles(i) + "\n");
        }
    } else if (args.size() == 3 && args[0] == "--links") {
        Load(e, args[1]);
        if (!dialogs.messages.empty()) return 1;
        GoToNode(e, args[2], true);
        for (const LinkMark& m : e.doc->NodeLinks) {
            std::string target = m.target ? Escaped(*m.target) : "-";
            if (m.kind == LinkKind::Footnote) target = NumStr(m.partner);
            Write(std::string(KindName(m.kind)) + "\t" + NumStr(m.offset) + "\t" +
                  NumStr(m.length) + "\t" + target + "\n");
        }
    } else if (args.size() == 3 && args[0] == "--shown") {
        Load(e, args[1]);
        if (!dialogs.messages.empty()) return 1;
        GoToNode(e, args[2], true);
        Write(PrintedAsUtf8(run.view.Shown(), run.view.Text()));
    } else if (args.size() == 5 && args[0] == "--shown" && args[1] == "--width") {
        int width = 0;
        if (!ParseWidth(args[2], width)) return Usage();
        e.display.reflow = true;
        Load(e, args[3]);
        if (!dialogs.messages.empty()) return 1;
        GoToNode(e, args[4], true);
        Write(ShownFilledAsUtf8(run.view.Shown(), width));
    } else if (args.size() == 3 && args[0] == "--find") {
        // The sub-files are searched as they are read, one buffer filled again for each.
        // Every sub-file is read, so the document is loaded whole at once: a load that
        // first reads only the main file would go over its tag table twice.
        WordIndex index;
        StreamedFind find(args[1], index);
        e.subFilesOnDemand = false;
        e.subFileStream = [&](int32_t sub, std::string_view text) { find.Take(*e.doc, sub, text); };
        Load(e, args[2]);
        e.subFileStream = nullptr;
        find.Finish(*e.doc);
        // Both lists in the order of their sorted list boxes, every word selected.
        std::vector<std::string> words = FoundWordList(index);
        for (const std::string& w : words) Write(w + "\n");
        Write("\n");
        for (const FoundNode& n : FoundNodeList(*e.doc, index, words)) Write(n.entry + "\n");
    } else if ((args.size() == 1 || args.size() == 2) && !args[0].empty() && args[0][0] != '-') {
        Load(e, args[0]);
        if (dialogs.messages.empty()) GoToNode(e, args.size() == 2 ? args[1] : "", true);
        Write(e.doc->NodeText);
    } else {
        return Usage();
    }
    std::fflush(stdout);
    return dialogs.messages.empty() ? 0 : 1;
}

}  // namespace
}  // namespace quillet

int main(int argc, char** argv) {
    int status = 1;
    try {
        status = quillet::Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Memory ran out for what was asked: reported as any unreadable file is.
        std::fputs("Error opening file.\n", stderr);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The run is over: the system takes back the document's memory faster than freeing
    // its many megabytes piece by piece would.
    _exit(status);
}
