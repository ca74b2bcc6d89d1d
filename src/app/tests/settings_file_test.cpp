// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lives, what earlier builds left elsewhere taken over once, and
// a settings file too large to be one set aside unread.
#include "app/settings_file.h"

#include <sys/stat.h>

#include <filesystem>

#include "app_fixture.h"
#include "support/hostile_files.h"

namespace quillet {
namespace {

using testing::TempDir;

std::string Text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(SettingsPlace, TheConfigurationFolderUnlessThePortableMarkIsBesideTheProgram) {
    TempDir app;
    struct Case {
        const char* what;
        bool portable;
        std::optional<std::string> xdg;
        std::string home, file;
    } cases[] = {
        {"XDG_CONFIG_HOME", false, "/x/cfg", "/home/u", "/x/cfg/Quillet/quillet.ini"},
        {"XDG_CONFIG_HOME unset", false, std::nullopt, "/home/u",
         "/home/u/.config/Quillet/quillet.ini"},
        {"XDG_CONFIG_HOME empty", false, "", "/home/u", "/home/u/.config/Quillet/quillet.ini"},
        {"XDG_CONFIG_HOME relative", false, "cfg", "/home/u",
         "/home/u/.config/Quillet/quillet.ini"},
        {"no home", false, std::nullopt, "", ""},
        {"portable", true, "/x/cfg", "/home/u", app.path() + "quillet.ini"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(app.path() + "quillet.portable");
        if (c.portable) app.Write("quillet.portable", "");
        SettingsPlace p = FindSettingsPlace(app.path(), c.xdg, c.home);
        EXPECT_EQ(p.file, c.file) << c.what;
        if (c.portable || c.file.empty()) {
            EXPECT_TRUE(p.earlier.empty()) << c.what;
        } else {
            // Where earlier builds wrote: beside the program, and Qt's own folder.
            std::string config =
                c.file.substr(0, c.file.size() - std::string("quillet.ini").size());
            EXPECT_EQ(p.earlier, (std::vector<std::string>{app.path() + "quillet.ini",
                                                           config + "Quillet/quillet.ini"}))
                << c.what;
        }
    }
}

TEST(SettingsPlace, EarlierSettingsAreTakenOverOnceAndNeverWrittenThere) {
    TempDir d;
    std::filesystem::create_directories(d.path() + "bin");
    std::filesystem::create_directories(d.path() + "config/Quillet/Quillet");
    const std::string beside = d.Write("bin/quillet.ini", "[files]\r\nstart_dir=/beside\r\n");
    const std::string qt =
        d.Write("config/Quillet/Quillet/quillet.ini", "[files]\r\nstart_dir=/qt\r\n");
    SettingsPlace place = FindSettingsPlace(d.path() + "bin/", d.path() + "config", "/home/u");
    IniFile ini;
    // The first place an earlier build used wins; without it, the other.
    EXPECT_EQ(ReadSettingsFile(place, ini).from, beside);
    EXPECT_EQ(GetValue(ini, "files", "start_dir"), "/beside");
    std::filesystem::remove(beside);
    SettingsRead r = ReadSettingsFile(place, ini);
    EXPECT_EQ(r.from, qt);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(GetValue(ini, "files", "start_dir"), "/qt");

    // Written to the new place (its folder made, the user's own); the old file stays as it was.
    SetValue(ini, "font", "name", "Mono");
    ASSERT_TRUE(WriteSettingsFile(Disk(), ini, place.file));
    struct stat st {};
    ASSERT_EQ(::stat((d.path() + "config/Quillet").c_str(), &st), 0);
    EXPECT_EQ(Text(qt), "[files]\r\nstart_dir=/qt\r\n");
    // From now on the new file is the one read, whatever lies in the old places.
    d.Write("bin/quillet.ini", "[files]\r\nstart_dir=/beside\r\n");
    EXPECT_EQ(ReadSettingsFile(place, ini).from, place.file);
    EXPECT_EQ(GetValue(ini, "font", "name"), "Mono");
}

TEST(SettingsPlace, AFolderThatIsGoneIsMadeWithTheFile) {
    TempDir d;
    IniFile ini;
    SetValue(ini, "files", "start_dir", "/x");
    const std::string path = d.path() + "a/b/Quillet/quillet.ini";
    ASSERT_TRUE(WriteSettingsFile(Disk(), ini, path));
    struct stat st {};
    ASSERT_EQ(::stat((d.path() + "a/b/Quillet").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Text(path), "[files]\r\nstart_dir=/x\r\n\r\n\r\n");
}

TEST(SettingsFile, AFileOverTheCapIsSetAsideUnreadAndTheDefaultsUsed) {
    TempDir d;
    SettingsPlace place{d.path() + "quillet.ini", {}};
    IniFile ini;
    // At the cap: read.
    std::string atCap = "[files]\nstart_dir=/x\n";
    atCap += std::string(kSettingsFileCap - atCap.size(), '\n');
    d.Write("quillet.ini", atCap);
    SettingsRead r = ReadSettingsFile(place, ini);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(GetValue(ini, "files", "start_dir"), "/x");

    // One byte more, twice: each set aside under a name of its own, nothing of it lost.
    for (const char* aside : {"quillet.ini.too-large", "quillet.ini.too-large-2"}) {
        d.Write("quillet.ini", atCap + "\n");
        r = ReadSettingsFile(place, ini);
        EXPECT_EQ(r.message, "The settings file " + place.file +
                                 " is larger than 1 MB, which no settings need: it was set aside "
                                 "as " +
                                 d.path() + aside +
                                 ", and the settings start from their defaults.");
        EXPECT_TRUE(r.mayWrite);
        EXPECT_EQ(ini.Count(), 0);
        EXPECT_FALSE(std::filesystem::exists(place.file));
        EXPECT_EQ(Text(d.path() + aside), atCap + "\n");
    }
    // An earlier place's file over the cap is not taken over, nor touched.
    const std::string old = d.Write("old.ini", atCap + "\n");
    r = ReadSettingsFile(SettingsPlace{d.path() + "new/quillet.ini", {old}}, ini);
    EXPECT_EQ(r.from, "");
    EXPECT_EQ(std::filesystem::file_size(old), kSettingsFileCap + 1);
}

TEST(SettingsFile, AFifoInItsPlaceIsNotWaitedOn) {
    TempDir d;
    testing::FifoTrap fifo(d.path() + "quillet.ini");
    ASSERT_TRUE(fifo.Made());
    IniFile ini;
    SettingsRead r = ReadSettingsFile(SettingsPlace{fifo.Path(), {}}, ini);
    EXPECT_EQ(r.from, "");
    EXPECT_EQ(ini.Count(), 0);
}

TEST(SettingsFile, TheWindowTellsOnceAndSavesItsOwnSettingsAfterwards) {
    testing::App();
    std::string large = "[files]\r\nstart_dir=/big\r\n" + std::string(kSettingsFileCap, '=');
    testing::AppFixture f(large);
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_NE(f.dialogs.messages[0].find("is larger than 1 MB"), std::string::npos);
    EXPECT_EQ(GetValue(f.w->Settings(), "files", "start_dir"), "");
    f.w->close();
    EXPECT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(Text(f.dir.path() + "quillet.ini.too-large"), large);
    EXPECT_NE(Text(f.dir.path() + "quillet.ini").find("[position]"), std::string::npos);
}

}  // namespace
}  // namespace quillet
