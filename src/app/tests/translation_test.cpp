// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded translation changes what the window says: its own captions and the engine's
// messages, with their arguments; a text the translation leaves open stays English.
#include <QCoreApplication>
#include <QMenu>
#include <QTranslator>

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
