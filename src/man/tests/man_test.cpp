// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "man/man_formatter.h"
#include "man/man_page.h"
#include "man/man_ref.h"
#include "man/overstrike.h"

namespace quillet {
namespace {

const std::string kData = QUILLET_TEST_DATA "/man/";

bool HaveMan() { return access("/usr/bin/man", X_OK) == 0; }

TEST(ManRef, AddressesAndReferences) {
    struct Case {
        const char* text;
        bool address;  // a man: address, else a NAME(SECTION) reference
        const char* name;
        const char* section;
        const char* path;
    };
    const Case cases[] = {
        {"man:ls", true, "ls", "", ""},
        {"man:ls(1)", true, "ls", "1", ""},
        {"man:ls.1", true, "ls", "1", ""},
        {"man:printf.3p", true, "printf", "3p", ""},
        {"man:systemd.unit", true, "systemd.unit", "", ""},
        {"man:python3.11", true, "python3.11", "", ""},
        {"man:ls%281%29", true, "ls", "1", ""},
        {"man:/usr/share/man/man1/ls.1.gz", true, "", "", "/usr/share/man/man1/ls.1.gz"},
        {"ls(1)", false, "ls", "1", ""},
        {"x86_64-linux-gnu-gcc(1)", false, "x86_64-linux-gnu-gcc", "1", ""},
    };
    for (const Case& c : cases) {
        auto ref = c.address ? ParseManAddress(c.text) : ParseManReference(c.text);
        ASSERT_TRUE(ref) << c.text;
        EXPECT_EQ(*ref, (ManRef{c.name, c.section, c.path})) << c.text;
    }
    // Names the man tools would take for something else, or that are no names.
    for (const char* bad : {"man:", "man:-w", "man:..", "man:a%2Fb", "info:ls"})
        EXPECT_FALSE(ParseManAddress(bad)) << bad;
    for (const char* bad : {"ls", "ls()", "ls(x)", "(1)", "-w(1)", "a b(1)", "ls(12)"})
        EXPECT_FALSE(ParseManReference(bad)) << bad;
    EXPECT_EQ(ManAddress(ManRef{"g++", "1", ""}), "man:g++(1)");
    EXPECT_EQ(ManAddress(ManRef{"a b", "", ""}), "man:a%20b");
    EXPECT_TRUE(LooksLikeManFile("/x/ls.1.gz"));
    EXPECT_TRUE(LooksLikeManFile("printf.3p"));
    EXPECT_FALSE(LooksLikeManFile("sed.info.gz"));
}

TEST(Overstrike, ResolvesAsColDoes) {
    struct Case {
        std::string in;
        std::string text;
        std::vector<StyleRun> styles;
    };
    const std::string dash = "\xE2\x80\x90";  // a hyphen of three bytes
    const Case cases[] = {
        {"N\bNA\bAM\bME\bE\n", "NAME\n", {{0, 4, TextStyle::Bold}}},
        {"_\bF_\bI x", "FI x", {{0, 2, TextStyle::Italic}}},
        {"a\b_", "_", {}},
        {"+\bo list", "o list", {}},
        {dash + "\b" + dash + "x", dash + "x", {{0, 3, TextStyle::Bold}}},
        {"_\b_", "_", {{0, 1, TextStyle::Bold}}},
        {"\x1b[1mbold\x1b[0m \x1b[4mu\x1b[24m.",
         "bold u.",
         {{0, 4, TextStyle::Bold}, {5, 1, TextStyle::Italic}}},
        {"trailing\b", "trailing", {}},
        {"\bGG\bC", "GC", {}},
    };
    for (const Case& c : cases) {
        StyledText s = DecodeOverstrike(c.in);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.styles, c.styles) << c.text;
    }
}

TEST(ManLinks, PagesAndInfoReferences) {
    const std::string text =
        "SEE ALSO\n"
        "       awk(1), cmp(1), (see printf(3p)). foo(1)bar x(12)\n"
        "       or available locally via: info '(coreutils) ls invocation'\n"
        "   info grep\n"
        "   the info and grep programs, info coreutils 'du invocation'\n";
    std::vector<std::string> targets;
    for (const ManLink& l : FindManLinks(text))
        targets.push_back(text.substr(size_t(l.offset), size_t(l.length)) + " -> " + l.target);
    EXPECT_EQ(
        targets,
        (std::vector<std::string>{
            "awk(1) -> man:awk(1)", "cmp(1) -> man:cmp(1)", "printf(3p) -> man:printf(3p)",
            "info '(coreutils) ls invocation' -> (coreutils)ls invocation", "info grep -> (grep)",
            "info coreutils 'du invocation' -> (coreutils)du invocation"}));
}

// Each formatter gives the same sections, links and emphasis.
class EveryFormatter : public ::testing::TestWithParam<ManTool> {};

INSTANTIATE_TEST_SUITE_P(ManFormatter, EveryFormatter,
                         ::testing::Values(ManTool::Man, ManTool::Mandoc),
                         [](const ::testing::TestParamInfo<ManTool>& i) {
                             return std::string(i.param == ManTool::Man ? "Man" : "Mandoc");
                         });

TEST_P(EveryFormatter, FormatsAPageWithItsSectionsAndLinks) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    if (GetParam() == ManTool::Mandoc && !MandocInstalled())
        GTEST_SKIP() << "mandoc is not installed";
    ManFormatRequest request;
    request.ref.path = kData + "man1/quillet-test.1";
    request.tool = GetParam();
    request.width = 80;
    ManFormatResult r = FormatManPage(request);
    ASSERT_TRUE(r.ok) << MessageText(r.message);
    ManPage page = BuildManPage(request.ref, r.page);
    std::vector<std::string> titles;
    for (const ManSection& s : page.sections)
        titles.push_back(std::to_string(s.level) + " " + s.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"1 NAME", "1 SYNOPSIS", "1 DESCRIPTION",
                                                "2 Options in detail", "1 SEE ALSO"}));
    std::vector<std::string> targets;
    for (const ManLink& l : page.links) targets.push_back(l.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"man:grep(1)", "man:regex(7)",
                                                 "(coreutils)ls invocation"}));
    // No overstrike is left; the emphasis became runs: FILE in italics, NAME in bold.
    EXPECT_EQ(page.body.text.find('\b'), std::string::npos);
    const size_t file = page.body.text.find("Reads each FILE") + 11;
    bool italic = false, bold = false;
    for (const StyleRun& s : page.body.styles) {
        italic |= s.style == TextStyle::Italic && size_t(s.offset) == file && s.length == 4;
        bold |= s.style == TextStyle::Bold && size_t(s.offset) == page.body.text.find("NAME");
    }
    EXPECT_TRUE(italic);
    EXPECT_TRUE(bold);
    // The width is the formatter's: the header line is as wide as the page.
    auto headerWidth = [&](int width) {
        request.width = width;
        const std::string t = FormatManPage(request).page.text;
        return t.find('\n');
    };
    EXPECT_EQ(headerWidth(80) - headerWidth(60), 20u);

    // A page named rather than given by its file is found along the man path.
    const char* before = getenv("MANPATH");
    const std::string kept = before ? before : "";
    setenv("MANPATH", kData.c_str(), 1);
    ManFormatRequest named;
    named.ref = ManRef{"quillet-test", "1", ""};
    named.tool = GetParam();
    ManFormatResult found = FormatManPage(named);
    EXPECT_TRUE(found.ok) << MessageText(found.message);
    EXPECT_EQ(found.page.text.substr(0, 15), "QUILLET-TEST(1)");
    if (before)
        setenv("MANPATH", kept.c_str(), 1);
    else
        unsetenv("MANPATH");
}

TEST(ManFormatter, ToolsByName) {
    EXPECT_EQ(ManToolNamed("man"), ManTool::Man);
    EXPECT_EQ(ManToolNamed("mandoc"), ManTool::Mandoc);
    EXPECT_EQ(ManToolNamed(""), ManTool::Auto);
    EXPECT_EQ(ManToolNamed("groff"), ManTool::Auto);
    // man-db's man where it is installed, as the set-up installs it.
    if (HaveMan()) {
        EXPECT_EQ(InstalledManTool(), ManTool::Man);
    }
}

TEST(ManFormatter, FailuresAreToldAndBounded) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    ManFormatRequest missing;
    missing.ref = ManRef{"no-such-page-quillet", "", ""};
    EXPECT_EQ(MessageText(FormatManPage(missing).message),
              "No man page \"no-such-page-quillet\" was found.");
    ManFormatRequest option;
    option.ref = ManRef{"-w", "", ""};
    EXPECT_EQ(MessageText(FormatManPage(option).message), "No man page \"-w\" was found.");

    // A page that writes without end is stopped at the size, or else at the time.
    ManFormatRequest flood;
    flood.ref.path = kData + "flood.1";
    flood.maxOutput = 1 << 20;
    EXPECT_EQ(MessageText(FormatManPage(flood).message),
              "The man page \"" + flood.ref.path + "\" is too large to show.");
    flood.maxOutput = size_t(1) << 40;
    flood.timeoutMs = 300;
    EXPECT_EQ(MessageText(FormatManPage(flood).message),
              "The man page \"" + flood.ref.path + "\" took too long to format.");
}

}  // namespace
}  // namespace quillet

#include "core/node_jump.h"
#include "man/installed_pages.h"
#include "man/man_source.h"
#include "nav/history.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

// A man page reached from an Info node and left again, as the window's engine does it.
TEST(ManSource, PagesAreDocumentsOfTheNodeJump) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    testing::TestEngine t;
    ManSource man;
    t.e.sources.push_back(&man);
    Engine& e = t.e;
    e.doc->CurDir = testing::DataDir();
    ASSERT_TRUE(GoToNode(e, "(sample.info)Top", true));
    const std::string info = t.doc().NodeText;

    const std::string page = "man:" + kData + "man1/quillet-test.1";
    ASSERT_TRUE(GoToNode(e, page, true))
        << (t.dialogs.messages.empty() ? "" : t.dialogs.messages[0]);
    EXPECT_TRUE(t.doc().Sourced);
    EXPECT_EQ(t.surface.shownNode, "quillet-test(1)");
    EXPECT_EQ(t.view.Text().substr(0, 15), "QUILLET-TEST(1)");
    ASSERT_EQ(t.view.Shown().links.size(), 3u);
    EXPECT_EQ(*t.view.Shown().links[0].target, "man:grep(1)");
    EXPECT_FALSE(t.view.Shown().styles.empty());
    EXPECT_EQ(t.History(2), "(" + page + ")");

    // n and p go from part to part; past the last, n stays.
    GoNext(e);
    EXPECT_EQ(t.view.SelStart(), t.doc().Parts[0].offset);
    GoNext(e);
    EXPECT_EQ(t.view.SelStart(), t.doc().Parts[1].offset);
    GoPrevious(e);
    EXPECT_EQ(t.view.SelStart(), t.doc().Parts[0].offset);

    // A page that does not exist is told, and the page in hand stays.
    EXPECT_FALSE(GoToNode(e, "no-such-page-quillet(1)", true));
    EXPECT_EQ(t.dialogs.messages.back(), "No man page \"no-such-page-quillet(1)\" was found.");
    EXPECT_TRUE(t.doc().Sourced);

    // Back reads the Info document again, at its node.
    GoBack(e);
    EXPECT_FALSE(t.doc().Sourced);
    EXPECT_EQ(t.doc().NodeText, info);
    GoForward(e);
    EXPECT_TRUE(t.doc().Sourced);
    EXPECT_EQ(t.view.Text().substr(0, 15), "QUILLET-TEST(1)");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A page is found by its own file names in its section's folder, compressed or not; what is
// not a readable file of that name, or a name that would leave the folder, is no page.
TEST(InstalledPages, FindsAPageByItsFiles) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quillet-pages-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "man1" / "folder.1");
    std::filesystem::create_directories(root / "man3");
    std::filesystem::create_directories(root / "mann");
    for (const char* f : {"man1/plain.1", "man3/printf.3p.gz", "mann/tclsh.n.xz"})
        std::ofstream(root / f) << "x";
    std::filesystem::create_symlink(root / "gone.1", root / "man1" / "dangling.1");
    const InstalledPages pages({"/nonexistent", root.string()});
    const struct {
        const char *name, *section;
        bool has;
    } cases[] = {
        {"plain", "1", true},     {"printf", "3p", true},        {"printf", "3", false},
        {"tclsh", "n", true},     {"plain", "8", false},         {"folder", "1", false},
        {"dangling", "1", false}, {"../man1/plain", "1", false}, {"plain", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages.Has(c.name, c.section), c.has) << c.name << "(" << c.section << ")";
        EXPECT_EQ(pages.Has(c.name, c.section), c.has) << "asked again";
    }
    std::filesystem::remove_all(root);
}

// A page in a folder every man path holds is found without asking for the man path
// (running manpath); the path is asked once, for the first page not found there.
TEST(InstalledPages, AsksForTheManPathOnlyForPagesOutsideTheSureFolders) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quillet-sure-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "sure" / "man1");
    std::filesystem::create_directories(root / "local" / "man1");
    std::ofstream(root / "sure" / "man1" / "ls.1.gz") << "x";
    std::ofstream(root / "local" / "man1" / "mine.1") << "x";
    int asked = 0;
    const InstalledPages pages({(root / "sure").string()}, [&] {
        ++asked;
        return std::vector<std::string>{(root / "local").string(), (root / "sure").string()};
    });
    EXPECT_TRUE(pages.Has("ls", "1"));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(pages.Has("mine", "1"));
    EXPECT_FALSE(pages.Has("absent", "1"));
    EXPECT_FALSE(pages.Has("ls", "8"));
    EXPECT_EQ(asked, 1);
    std::filesystem::remove_all(root);
}

TEST(InstalledPages, MandatoryFoldersOfManDbsConfiguration) {
    const struct {
        const char* config;
        std::vector<std::string> folders;
    } cases[] = {
        {"MANDATORY_MANPATH\t\t\t/usr/man\nMANDATORY_MANPATH /usr/share/man\n",
         {"/usr/man", "/usr/share/man"}},
        {"#MANDATORY_MANPATH /usr/src/pvm3/man\n  MANDATORY_MANPATH\t/opt/man", {"/opt/man"}},
        {"MANPATH_MAP /bin /usr/share/man\nMANDATORY_MANPATH\nMANDATORY_MANPATH rel/man\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MandatoryManFolders(c.config), c.folders) << c.config;
}

// An Info node that names an installed page links to it; one that names no installed page,
// or a function call, does not.
TEST(ManSource, InfoNodesLinkToInstalledPages) {
    const InstalledPages pages({kData});
    EXPECT_TRUE(pages.Has("quillet-test", "1"));
    EXPECT_FALSE(pages.Has("quillet-test", "3"));
    ManSource man(&pages);
    const std::string text =
        "See quillet-test(1) and *note Other::, not zeros(2) nor quillet-test(3).\n";
    std::vector<LinkMark> links = {LinkMark{24, 14, LinkKind::Note, "Other", -1}};
    AddSourceReferences({&man}, text, links);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].offset, 4);
    EXPECT_EQ(links[0].length, 15);
    EXPECT_EQ(*links[0].target, "man:quillet-test(1)");
    EXPECT_EQ(*links[1].target, "Other");
}

}  // namespace
}  // namespace quillet
