// SPDX-License-Identifier: GPL-3.0-or-later
// Showing nodes in the real document view (offscreen): the largest index node of the
// installed manuals, and a generated node with 5000 links.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>

#include "app/main_window.h"
#include "app/pages/contents_page.h"
#include "app/pages/document_page.h"
#include "app/pages/index_page.h"
#include "bench_documents.h"
#include "core/headless_engine.h"
#include "core/node_jump.h"
#include "core/presentation.h"
#include "platform/qt/rich_text_view.h"

namespace quillet::bench {
namespace {

struct Gui {
    Gui() : settingsDir(TempDirectory()) {
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.settingsPath = settingsDir + "quillet.ini";
        w = std::make_unique<MainWindow>(o);
        w->Form_Load();
        w->show();
        QApplication::processEvents();
    }
    ~Gui() {
        w.reset();
        std::filesystem::remove_all(settingsDir);
    }
    std::string settingsDir;
    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> w;
};

void ShowNode(benchmark::State& state, const std::string& dir, const std::string& file,
              const std::string& node) {
    Gui g;
    g.w->engine().doc->CurDir = dir;
    GoToNode(g.w->engine(), "(" + file + ")" + node, true);  // loads and caches the file
    if (!g.dialogs.messages.empty()) {
        state.SkipWithError(g.dialogs.messages[0].c_str());
        return;
    }
    for (auto _ : state) {
        GoToNode(g.w->engine(), "(" + file + ")Top", true);
        GoToNode(g.w->engine(), node, true);
        QApplication::processEvents();  // let the view lay out and paint
    }
    state.counters["bytes"] = static_cast<double>(g.w->engine().doc->NodeText.size());
}

void BM_ShowLargestInstalledIndex(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/share/info/coreutils.info.gz")) {
        state.SkipWithError("coreutils manual not installed");
        return;
    }
    ShowNode(state, "/usr/share/info/", "coreutils", "Concept index");
}

// The floor for the line above: the same text and link marks in a bare QTextEdit of the
// document view's size and font, each mark set by a cursor in one edit block. Both go
// from the Top node to the index and let the event loop run once, which paints what is
// in sight; Qt lays out the rest of either text later. Quillet's side also does the
// engine's part (finding the node, decoding it, marking its links, the fixed line height).
void BM_BareShowLargestInstalledIndex(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/share/info/coreutils.info.gz")) {
        state.SkipWithError("coreutils manual not installed");
        return;
    }
    DiskFileSystem disk;
    HeadlessEngine h(disk);
    h.e.doc->CurDir = "/usr/share/info/";
    GoToNode(h.e, "(coreutils)Top", true);
    QString top = QString::fromStdU16String(h.view.Shown().characters);
    GoToNode(h.e, "Concept index", true);
    ShownText shown = h.view.Shown();
    QString index = QString::fromStdU16String(shown.characters);

    Gui g;  // only for the view's size and font
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.setFont(g.w->Document().View().font());
    edit.resize(g.w->Document().View().size());
    edit.show();
    QTextCharFormat link;
    link.setForeground(Qt::blue);
    link.setFontUnderline(true);
    for (auto _ : state) {
        edit.setPlainText(top);
        edit.setPlainText(index);
        QTextCursor c(edit.document());
        c.beginEditBlock();
        for (const LinkMark& m : shown.links) {
            c.setPosition(m.offset);
            c.setPosition(m.offset + m.length, QTextCursor::KeepAnchor);
            c.mergeCharFormat(link);
        }
        c.endEditBlock();
        QApplication::processEvents();
    }
}

void BM_ShowNodeWith5000Links(benchmark::State& state) {
    std::string dir = TempDirectory();
    std::string text =
        "x\n\x1f\nFile: links,  Node: Top\n\nTop\n\x1f\nFile: links,  Node: Links\n\n* Menu:\n\n";
    for (int i = 0; i < 2500; ++i)
        text += "* Entry " + std::to_string(i) + "::   See *note Top::.\n";
    text += "\n";
    FILE* f = fopen((dir + "links").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    ShowNode(state, dir, "links", "Links");
    std::filesystem::remove_all(dir);
}

// GenIndex and GenTree on a document of 3000 nodes, in the real list and tree.
void Build(benchmark::State& state, bool tree) {
    std::string dir = TempDirectory();
    MakeDocument(dir, "nodes.info", 2u << 20, 3000, 0);
    Gui g;
    g.w->engine().doc->CurDir = dir;
    GoToNode(g.w->engine(), "(nodes.info)", true);
    for (auto _ : state) {
        if (tree) {
            g.w->Contents().GenTree();
        } else {
            g.w->Index().GenIndex();
        }
        QApplication::processEvents();
    }
    std::filesystem::remove_all(dir);
}
void BM_GenIndex3000Nodes(benchmark::State& state) { Build(state, false); }
void BM_GenTree3000Nodes(benchmark::State& state) { Build(state, true); }
BENCHMARK(BM_GenIndex3000Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenTree3000Nodes)->Unit(benchmark::kMillisecond);

// A node that is one line without a line feed, of state.range(0) bytes, in the real view.
void BM_ShowLongLine(benchmark::State& state) {
    std::string dir = TempDirectory();
    std::string text = "x\n\x1f\nFile: long,  Node: Top\n\nTop\n\x1f\nFile: long,  Node: Long\n\n";
    text += std::string(static_cast<size_t>(state.range(0)), 'a');
    FILE* f = fopen((dir + "long").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    ShowNode(state, dir, "long", "Long");
    std::filesystem::remove_all(dir);
}
// A node of state.range(0) bytes in lines of 80, as a generated reference manual might
// be; the kind of byte is state.range(1): 0 ASCII letters, 1 bytes 0xFF (no coding).
void BM_ShowLargeNode(benchmark::State& state) {
    std::string dir = TempDirectory();
    std::string text =
        "x\n\x1f\nFile: large,  Node: Top\n\nTop\n\x1f\nFile: large,  Node: Large\n\n";
    std::string line(79, state.range(1) ? '\xff' : 'a');
    line += '\n';
    while (text.size() < static_cast<size_t>(state.range(0))) text += line;
    FILE* f = fopen((dir + "large").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    text.clear();
    text.shrink_to_fit();
    ShowNode(state, dir, "large", "Large");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShowLargeNode)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({5 << 20, 0})
    ->Args({20 << 20, 0})
    ->Args({100 << 20, 0})
    ->Args({5 << 20, 1})
    ->Args({20 << 20, 1});

BENCHMARK(BM_ShowLongLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(100000)
    ->Arg(400000)
    ->Arg(10 << 20);

// The same with bytes 0xFF, which are no UTF-8 and show as ISO-8859-1 letters.
void BM_ShowLongLineOfFF(benchmark::State& state) {
    std::string dir = TempDirectory();
    std::string text = "x\n\x1f\nFile: long,  Node: Top\n\nTop\n\x1f\nFile: long,  Node: Long\n\n";
    text += std::string(static_cast<size_t>(state.range(0)), '\xff');
    FILE* f = fopen((dir + "long").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    ShowNode(state, dir, "long", "Long");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShowLongLineOfFF)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(256 << 10)
    ->Arg(1 << 20);

BENCHMARK(BM_ShowLargestInstalledIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareShowLargestInstalledIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowNodeWith5000Links)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
