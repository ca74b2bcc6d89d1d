// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages in the reader's language: which folders the environment asks for, and the
// translated page formatted where one exists, English otherwise.
#include "man/page_language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "man/man_formatter.h"
#include "man/page_files.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

bool HaveMan() { return access("/usr/bin/man", X_OK) == 0; }

TEST(PageLanguages, FromTheEnvironmentAsTheManToolsReadIt) {
    using Folders = std::vector<std::string>;
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        Folders folders;
        std::string locale;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}, ""},
        {nullptr, nullptr, nullptr, "C.UTF-8", {}, ""},
        {nullptr, nullptr, nullptr, "POSIX", {}, ""},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE.UTF-8", "de_DE", "de"}, "de_DE.UTF-8"},
        {nullptr, nullptr, nullptr, "de", {"de"}, "de"},
        {nullptr,
         nullptr,
         nullptr,
         "sr_RS.UTF-8@latin",
         {"sr_RS.UTF-8@latin", "sr_RS@latin", "sr_RS", "sr@latin", "sr"},
         "sr_RS.UTF-8@latin"},
        // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
        {nullptr,
         "fr_FR.UTF-8",
         "it_IT.UTF-8",
         "de_DE.UTF-8",
         {"fr_FR.UTF-8", "fr_FR", "fr"},
         "fr_FR.UTF-8"},
        {nullptr, "", "it_IT", "de_DE.UTF-8", {"it_IT", "it"}, "it_IT"},
        {nullptr, "C", nullptr, "de_DE.UTF-8", {}, ""},
        // LANGUAGE's list first, unless the locale is plain C.
        {"pt_BR:de",
         nullptr,
         nullptr,
         "de_DE.UTF-8",
         {"pt_BR", "pt", "de", "de_DE.UTF-8", "de_DE"},
         "pt_BR"},
        {"de", nullptr, nullptr, "C.UTF-8", {"de"}, "de"},
        {"de", nullptr, nullptr, nullptr, {}, ""},
        {"de", "C", nullptr, "de_DE.UTF-8", {}, ""},
        // No name leads out of the man path's folders or into man's options.
        {nullptr, nullptr, nullptr, "../../etc", {}, ""},
        {"-Hcat:de", nullptr, nullptr, "C.UTF-8", {"de"}, "de"},
    };
    for (const Case& c : cases) {
        const PageLanguages got = PageLanguagesOf(c.language, c.lcAll, c.lcMessages, c.lang);
        const std::string label =
            std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
            (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-");
        EXPECT_EQ(got.folders, c.folders) << label;
        EXPECT_EQ(got.locale, c.locale) << label;
    }
}

// The environment's variables, set for one test and put back after it.
class ReaderEnvironment {
  public:
    ReaderEnvironment(std::map<std::string, std::string> set) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "MANPATH"}) {
            const char* v = std::getenv(name);
            if (v) kept_[name] = v;
            unsetenv(name);
        }
        for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
    }
    ~ReaderEnvironment() {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "MANPATH"}) {
            auto it = kept_.find(name);
            if (it == kept_.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
    }

  private:
    std::map<std::string, std::string> kept_;
};

// A man path of its own: quillet-lang(1) in English, in German (de) with an umlaut,
// quillet-only(1) in English only.
class TranslatedPages : public ::testing::TestWithParam<ManTool> {
  protected:
    void SetUp() override {
        Put("man1/quillet-lang.1", ".TH QUILLET-LANG 1\n.SH NAME\nquillet-lang \\- English\n");
        Put("de/man1/quillet-lang.1",
            ".TH QUILLET-LANG 1\n.SH BEZEICHNUNG\nquillet-lang \\- f\\(:ur Leser\n");
        Put("man1/quillet-only.1", ".TH QUILLET-ONLY 1\n.SH NAME\nquillet-only \\- English\n");
    }
    void Put(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(
            std::filesystem::path(dir_.path() + name).parent_path());
        std::ofstream(dir_.path() + name) << text;
    }
    // The page's text as formatted for a reader of that environment.
    std::string Formatted(const std::string& page, std::map<std::string, std::string> env) {
        env["MANPATH"] = dir_.path();
        ReaderEnvironment reader(env);
        ManFormatRequest request;
        request.ref = ManRef{page, "1", ""};
        request.tool = GetParam();
        ManFormatResult r = FormatManPage(request);
        EXPECT_TRUE(r.ok) << MessageText(r.message);
        return r.page.text;
    }
    testing::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(ManFormatter, TranslatedPages,
                         ::testing::Values(ManTool::Man, ManTool::Mandoc),
                         [](const ::testing::TestParamInfo<ManTool>& i) {
                             return std::string(i.param == ManTool::Man ? "Man" : "Mandoc");
                         });

TEST_P(TranslatedPages, TheReadersLanguageWhereATranslationExists) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    if (GetParam() == ManTool::Mandoc && !MandocInstalled())
        GTEST_SKIP() << "mandoc is not installed";
    // de_DE.UTF-8 falls back to de; the locale need not be installed, and the page keeps
    // its umlaut.
    const std::string german = "f\xc3\xbcr Leser";
    EXPECT_NE(Formatted("quillet-lang", {{"LANG", "de_DE.UTF-8"}}).find(german), std::string::npos);
    EXPECT_NE(Formatted("quillet-lang", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}).find(german),
              std::string::npos);
    EXPECT_NE(Formatted("quillet-lang", {{"LC_MESSAGES", "de_AT.UTF-8"}, {"LANG", "C.UTF-8"}})
                  .find(german),
              std::string::npos);
    // English for an English reader, for a language without the page, and for a page
    // without the language.
    EXPECT_NE(Formatted("quillet-lang", {{"LANG", "C.UTF-8"}}).find("English"), std::string::npos);
    EXPECT_NE(Formatted("quillet-lang", {{"LANG", "fr_FR.UTF-8"}}).find("English"),
              std::string::npos);
    EXPECT_NE(Formatted("quillet-only", {{"LANG", "de_DE.UTF-8"}}).find("English"),
              std::string::npos);
}

// The page files of a man path with the reader's translations: one translation of a page,
// the most wanted, just before the page; none unless asked for.
TEST(TranslatedPageFiles, BesideTheirPagesTheMostWantedFirst) {
    testing::TempDir dir;
    for (const char* name : {"man1/ls.1", "man1/cp.1", "de/man1/ls.1", "fr/man1/ls.1",
                             "fr/man1/cp.1", "de/man1/only.1"}) {
        std::filesystem::create_directories(std::filesystem::path(dir.path() + name).parent_path());
        std::ofstream(dir.path() + name) << ".TH X 1\n";
    }
    auto titles = [&](const std::vector<std::string>& languages) {
        std::vector<std::string> out;
        for (const PageFile& p : PageFiles({dir.path()}, languages)) out.push_back(p.Title());
        return out;
    };
    EXPECT_EQ(titles({}), (std::vector<std::string>{"cp(1)", "ls(1)"}));
    EXPECT_EQ(titles({"de", "fr"}), (std::vector<std::string>{"cp(1)[fr]", "cp(1)", "ls(1)[de]",
                                                              "ls(1)", "only(1)[de]"}));
    EXPECT_EQ(titles({"fr", "de"}), (std::vector<std::string>{"cp(1)[fr]", "cp(1)", "ls(1)[fr]",
                                                              "ls(1)", "only(1)[de]"}));
    // A translation added changes the folders' stamps only for a reader of it.
    const std::string english = PageFolderStamps({dir.path()}),
                      german = PageFolderStamps({dir.path()}, {"de"});
    std::filesystem::create_directories(dir.path() + "de/man8");
    EXPECT_EQ(PageFolderStamps({dir.path()}), english);
    EXPECT_NE(PageFolderStamps({dir.path()}, {"de"}), german);
}

}  // namespace
}  // namespace quillet
