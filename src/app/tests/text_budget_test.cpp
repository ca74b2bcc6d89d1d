// SPDX-License-Identifier: GPL-3.0-or-later
// Several split documents open past the texts' memory bound: the documents behind let
// their sub-file texts go, and one brought back to the front reads them again and shows
// and finds exactly what it did; a file changed meanwhile reads its document anew.
#include "core/text_budget.h"

#include <QElapsedTimer>
#include <QTabBar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// makeinfo's split fixture (seven sub-files) in a folder of its own; its main file.
std::string CopySplit(const testing::TempDir& dir, const std::string& name) {
    const std::string to = dir.path() + name + "/";
    std::filesystem::create_directories(to);
    for (const char* f : {"split.info", "split.info-1", "split.info-2", "split.info-3",
                          "split.info-4", "split.info-5", "split.info-6", "split.info-7"})
        std::filesystem::copy_file(DataDir() + f, to + f);
    return to + "split.info";
}

struct Budgeted : AppFixture {
    // Opens a file in the front document, as File, Open does, and waits for the rest of
    // it to be read in the background (20 s at most).
    void Open(const std::string& path) {
        // A new tab's Directory has no Info path here to be made from.
        dialogs.messages.clear();
        common.files = {path};
        w->Action(Command::Open)->trigger();
        QElapsedTimer t;
        t.start();
        while (doc().Deferred && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(doc().Deferred);
        QApplication::processEvents();
    }
    void Go(const std::string& node) {
        w->RunCommand([&] { GoToNode(w->engine(), node, true); });
    }
    void ToTab(int i) {
        w->findChild<QTabBar*>("DocTabs")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    QStringList Found(const QString& word) {
        Tabs()->setCurrentIndex(4);
        auto* box = Widget<QLineEdit>("txtFind");
        box->setText(word);
        w->Find().tmrFind_Timer();
        w->Find().tmrFind_Timer();
        QStringList out;
        auto* list = Widget<QListWidget>("lstFoundNodes");
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        Tabs()->setCurrentIndex(0);
        return out;
    }
    static size_t Held(const DocumentState& d) {
        size_t n = 0;
        for (int32_t i = 0; i <= d.LastSubFile; ++i) n += SubFileText(d, i).size();
        return n;
    }
};

TEST(TextBudget, DocumentsBehindLetTheirTextsGoAndShowAndFindTheSameOnceInFront) {
    Budgeted f;
    f.w->Texts().SetBound(1);
    const std::string a = CopySplit(f.dir, "a");
    f.Open(a);
    f.Go("Section 4.2");
    const std::string shown = f.View()->Text();
    const QStringList found = f.Found("iota");
    ASSERT_GE(found.size(), 10);
    const size_t whole = Budgeted::Held(f.doc());

    f.w->Run(Command::NewTab);
    f.Open(CopySplit(f.dir, "b"));
    f.w->Run(Command::NewTab);
    const std::string c = CopySplit(f.dir, "c");
    f.Open(c);
    ASSERT_EQ(f.w->DocumentCount(), 3);
    // Only the front document's texts are held, within the bound the others are let go.
    for (int i : {0, 1}) {
        EXPECT_EQ(Budgeted::Held(*f.w->DocumentAt(i).engine().doc), 0u) << i;
        EXPECT_EQ(f.w->DocumentAt(i).engine().doc->Released.size(), 7u) << i;
    }
    EXPECT_EQ(f.w->Texts().Held(), whole);

    f.ToTab(0);
    EXPECT_EQ(f.Title(), "Quillet - Section 4.2");
    EXPECT_EQ(f.View()->Text(), shown);
    EXPECT_TRUE(f.doc().Released.empty());
    EXPECT_EQ(Budgeted::Held(f.doc()), whole);
    EXPECT_EQ(Budgeted::Held(*f.w->DocumentAt(2).engine().doc), 0u);
    EXPECT_EQ(f.Found("iota"), found);
    // The window's Find reads texts let go before it searches.
    for (int32_t i = 0; i <= f.doc().LastSubFile; ++i) ReleaseText(f.doc(), i, std::nullopt);
    EXPECT_EQ(f.Found("alpha"), f.Found("alpha"));  // a new search, then the same again
    EXPECT_EQ(f.Found("iota"), found);
    f.Go("Chapter 6");
    f.Go("Section 4.2");
    EXPECT_EQ(f.View()->Text(), shown);
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(TextBudget, AFileChangedWhileItsTextWasLetGoReadsTheDocumentAnew) {
    Budgeted f;
    f.w->Texts().SetBound(1);
    const std::string a = CopySplit(f.dir, "a");
    f.Open(a);
    f.w->Run(Command::NewTab);
    f.Open(CopySplit(f.dir, "b"));
    ASSERT_EQ(f.w->DocumentAt(0).engine().doc->Released.size(), 7u);

    // The Top node, shown in the document behind, gains a line before its menu.
    const std::string sub = a + "-1";
    std::ifstream in(sub, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    in.close();
    std::string text = s.str();
    const std::string line = "A line written since the document was opened.\n\n";
    text.insert(text.find("* Menu:"), line);
    std::ofstream(sub, std::ios::binary | std::ios::trunc) << text;

    f.ToTab(0);
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_NE(f.View()->Text().find("A line written since"), std::string::npos);
    // The node's header first, as its new positions place it.
    EXPECT_LE(f.View()->Text().find("File: split.info,  Node: Top,"), 1u) << f.View()->Text();
    EXPECT_TRUE(f.doc().Released.empty());
    f.Go("Section 1.2");
    EXPECT_EQ(f.Title(), "Quillet - Section 1.2");
    EXPECT_LE(f.View()->Text().find("File: split.info,  Node: Section 1.2,"), 1u);
    EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages.front();
}

}  // namespace
}  // namespace quillet
