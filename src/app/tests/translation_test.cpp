// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded translation changes what the window says: its own captions, the engine's
// messages and the library's status, with their arguments and plural forms; a text the translation
// leaves open stays English.
#include <QCoreApplication>
#include <QMenu>
#include <QTranslator>

#include "app/pages/library_status_text.h"
#include "app/translations.h"
#include "app_fixture.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// Takes the translations a test installed off again.
struct InstalledTranslations {
    ~InstalledTranslations() {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

TEST(Translation, ChangesMenuCaptionsAndEngineMessages) {
    testing::App();
    InstalledTranslations undo;
    ASSERT_TRUE(LoadTranslations(*qApp, QLocale(QLocale::Esperanto), {QUILLET_TEST_TRANSLATIONS}));
    AppFixture f;
    EXPECT_EQ(f.Widget<QMenu>("mnuFile")->title(), "&Dosiero");
    EXPECT_EQ(f.Widget<QMenu>("mnuGo")->title(), "&Go");  // not translated yet

    f.common.files = {DataDir() + "sample.info"};
    f.w->Action(Command::Open)->trigger();
    f.dialogs.messages.clear();
    f.dialogs.answers = {"No \"such\" node"};
    f.w->Action(Command::Jump)->trigger();
    EXPECT_EQ(f.dialogs.messages, std::vector<std::string>{"Nodo «No \"such\" node» ne troviĝis."});
}

// The library hands its status as counts; the window says them in the translation's
// plural forms, and a count left untranslated stays English, singular included.
TEST(Translation, SaysTheLibraryStatusWithPluralForms) {
    testing::App();
    auto status = [](int manuals, int nodes) {
        LibraryCounts c;
        c.manuals = manuals;
        c.nodes = nodes;
        return LibraryStatusText::Status(StatusParts(c, false, {})).toStdString();
    };
    struct Case {
        int manuals, nodes;
        const char *english, *esperanto;
    };
    const Case cases[] = {
        {1, 1, "1 manual, 1 node indexed", "1 manlibro, 1 node indeksitaj"},
        {2, 0, "2 manuals, 0 nodes indexed", "2 manlibroj, 0 nodes indeksitaj"},
        {0, 21, "0 manuals, 21 nodes indexed", "0 manlibroj, 21 nodes indeksitaj"},
    };
    for (const Case& c : cases) EXPECT_EQ(status(c.manuals, c.nodes), c.english);
    EXPECT_EQ(LibraryStatusText::Kind(HitKind::Man), "man page");
    InstalledTranslations undo;
    ASSERT_TRUE(LoadTranslations(*qApp, QLocale(QLocale::Esperanto), {QUILLET_TEST_TRANSLATIONS}));
    for (const Case& c : cases) EXPECT_EQ(status(c.manuals, c.nodes), c.esperanto);
    // The results' Kind column too; a kind the translation leaves open stays English.
    EXPECT_EQ(LibraryStatusText::Kind(HitKind::Man), QString::fromUtf8("manpaĝo"));
    EXPECT_EQ(LibraryStatusText::Kind(HitKind::Node), "node");
    // The rest of the line, untranslated, reads as the library's English.
    LibraryCounts c;
    c.manuals = 1;
    c.nodes = 3;
    c.skipped = 1;
    c.unread = 4;
    c.firstUnread = {{"a", "N1"}, {"b", "N2"}};
    EXPECT_EQ(LibraryStatusText::Status(StatusParts(c, true, {1, 9})).toStdString(),
              "Indexing manuals: 1 of 9 (1 manlibro, 3 nodes so far); 1 manual could not be "
              "read; 4 nodes could not be read: (a)N1, (b)N2 and 2 more");
}

TEST(Translation, ALanguageWithoutOneLeavesTheWindowEnglish) {
    testing::App();
    InstalledTranslations undo;
    // Looked for in the folders given, and in none other.
    EXPECT_FALSE(LoadTranslations(*qApp, QLocale(QLocale::Welsh), {QUILLET_TEST_TRANSLATIONS}));
    EXPECT_FALSE(
        LoadTranslations(*qApp, QLocale(QLocale::Esperanto), {QString::fromStdString(DataDir())}));
    AppFixture f;
    EXPECT_EQ(f.Widget<QMenu>("mnuFile")->title(), "&File");
}

}  // namespace
}  // namespace quillet
