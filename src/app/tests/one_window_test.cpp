// SPDX-License-Identifier: GPL-3.0-or-later
// One window: real `quillet` processes, each with a home and runtime folder of the test's
// own; a later one hands its argument to the running window and ends, a window that was
// killed leaves a socket the next one takes over, and --new-window stays apart.
#include <QProcess>
#include <QTest>
#include <filesystem>

#include "app/session.h"
#include "app/window_server.h"
#include "app_fixture.h"
#include "program_fixture.h"

namespace quillet {
namespace {

using testing::LongManual;
using testing::TempDir;
using testing::Until;

TEST(HandOver, MessagesReadBackWholeAndOnlyWhole) {
    HandOver h{"/home/me/odd\\dir\nname", {"info:long?line=3#Long", "", "two words"}};
    std::string text = FormatHandOver(h);
    EXPECT_EQ(ParseHandOver(text), h);
    EXPECT_EQ(ParseHandOver(FormatHandOver({"/", {}})), (HandOver{"/", {}}));
    // Cut anywhere it is not complete yet; after its end nothing may follow.
    for (size_t n = 0; n < text.size(); ++n)
        EXPECT_FALSE(ParseHandOver(text.substr(0, n)).has_value()) << n;
    EXPECT_FALSE(ParseHandOver(text + "arg x\n").has_value());
    EXPECT_FALSE(ParseHandOver("GET / HTTP/1.0\nend\n").has_value());
    std::string many = "Quillet window 1\n";
    for (size_t i = 0; i <= kHandOverArgLimit; ++i) many += "arg x\n";
    EXPECT_FALSE(ParseHandOver(many + "end\n").has_value());
}

// A home for the processes, its Info path holding long.info.
struct ProcessHome {
    TempDir dir;
    QProcessEnvironment env;
    ProcessHome() {
        for (const char* d : {"info", "run", "state", "data", "cache", "config", "home"})
            std::filesystem::create_directories(dir.path() + d);
        std::filesystem::permissions(dir.path() + "run", std::filesystem::perms::owner_all);
        dir.Write("info/long.info", LongManual());
        env = QProcessEnvironment::systemEnvironment();
        auto set = [&](const char* name, const std::string& value) {
            env.insert(name, QString::fromStdString(value));
        };
        set("HOME", dir.path() + "home");
        set("XDG_RUNTIME_DIR", dir.path() + "run");
        set("XDG_STATE_HOME", dir.path() + "state");
        set("XDG_DATA_HOME", dir.path() + "data");
        set("XDG_CACHE_HOME", dir.path() + "cache");
        set("XDG_CONFIG_HOME", dir.path() + "config");
        set("INFOPATH", dir.path() + "info");
        set("QT_QPA_PLATFORM", "offscreen");
    }
    std::string Socket() const { return dir.path() + "run/quillet.socket"; }
    std::unique_ptr<QProcess> Start(const QStringList& args, const std::string& cwd = "") {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QString::fromStdString(cwd.empty() ? dir.path() : cwd));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QUILLET_BINARY, args);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    // A later quillet: it must end by itself, successfully.
    void HandOver(const QStringList& args, const std::string& cwd = "") {
        std::unique_ptr<QProcess> p = Start(args, cwd);
        ASSERT_TRUE(p->waitForFinished(5000)) << args.join(' ').toStdString();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    // The session the owning window keeps, once it holds `tabs` documents (a failure
    // when it never does, for the caller to stop at before reading its tabs).
    ::testing::AssertionResult SessionWith(size_t tabs, Session& s) {
        std::string path = dir.path() + "state/Quillet/session";
        for (int i = 0; i < 100; ++i) {
            s = Session();
            if (ReadSessionFile(path, s) == SessionRead::Read && s.tabs.size() == tabs)
                return ::testing::AssertionSuccess();
            QTest::qWait(100);
        }
        return ::testing::AssertionFailure()
               << "the session never held " << tabs << " documents (" << s.tabs.size() << ")";
    }
    bool Listening() const {
        return std::filesystem::exists(Socket()) && HandToRunningWindow({"", {}}, Q(Socket()));
    }
    static QString Q(const std::string& s) { return QString::fromStdString(s); }
};

void Kill(QProcess& p) {
    p.kill();
    p.waitForFinished(5000);
}

TEST(OneWindow, LaterStartsHandOverAndAKilledWindowsSocketIsTakenOver) {
    testing::App();
    ProcessHome home;
    std::unique_ptr<QProcess> first = home.Start({"long"});
    ASSERT_TRUE(Until([&] { return home.Listening(); }, 10000));
    Session s;
    ASSERT_TRUE(home.SessionWith(1, s));
    EXPECT_EQ(s.tabs[0].node, "Top");

    // An address: a new front tab at that node and line.
    home.HandOver({"info:long?line=50#Long"});
    ASSERT_TRUE(home.SessionWith(2, s));
    EXPECT_EQ(s.front, 1);
    EXPECT_EQ(s.tabs[1].node, "Long");
    EXPECT_GT(s.tabs[1].top, 0);
    // A file named relative to the folder that quillet ran in.
    home.HandOver({"long.info", "Short"}, home.dir.path() + "info");
    ASSERT_TRUE(home.SessionWith(3, s));
    EXPECT_EQ(s.tabs[2].dir, home.dir.path() + "info/");
    EXPECT_EQ(s.tabs[2].node, "Short");
    // Bare: the window only comes forward.
    home.HandOver({});
    QTest::qWait(300);
    ASSERT_TRUE(home.SessionWith(3, s));
    EXPECT_EQ(s.front, 2);

    // A window of its own keeps running beside the first, which keeps the socket.
    std::unique_ptr<QProcess> own = home.Start({"--new-window", "long"});
    QTest::qWait(1000);
    EXPECT_EQ(own->state(), QProcess::Running);
    Kill(*own);
    EXPECT_TRUE(home.Listening());

    // Killed: its socket stays behind, and the next quillet takes it over.
    Kill(*first);
    ASSERT_TRUE(std::filesystem::exists(home.Socket()));
    std::unique_ptr<QProcess> next = home.Start({});
    ASSERT_TRUE(Until([&] { return home.Listening(); }, 10000));
    EXPECT_EQ(next->state(), QProcess::Running);
    home.HandOver({"(long)Long"});
    ASSERT_TRUE(home.SessionWith(4, s));  // the kept three, and the one handed over
    EXPECT_EQ(s.tabs[static_cast<size_t>(s.front)].node, "Long");
    Kill(*next);
}

}  // namespace
}  // namespace quillet
