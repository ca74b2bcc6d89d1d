// SPDX-License-Identifier: GPL-3.0-or-later
// The window when memory runs out in a command, and when the settings cannot be written.
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <new>

#include "app_fixture.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// The test data in memory, where one name can be made to run out of memory when read;
// every text handed out is watched, to see that the window lets it go.
class ShortOfMemory : public MemoryFileSystem {
  public:
    ShortOfMemory() {
        for (std::string name :
             {"sample.info", "split.info", "split.info-1", "split.info-2", "split.info-3",
              "split.info-4", "split.info-5", "split.info-6", "split.info-7"}) {
            std::string bytes;
            Disk().ReadWhole(DataDir() + name, bytes);
            files["/m/" + name] = bytes;
        }
    }
    ReadOutcome ReadBuffer(const std::string& name,
                           std::shared_ptr<const TextBuffer>& out) override {
        if (name == failing) throw std::bad_alloc();
        ReadOutcome r = MemoryFileSystem::ReadBuffer(name, out);
        if (out) handedOut.push_back(out);
        return r;
    }
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override {
        if (name == failing) throw std::bad_alloc();
        return MemoryFileSystem::ReadWhole(name, out);
    }
    bool AllLetGo() const {
        for (const auto& w : handedOut) {
            if (!w.expired()) return false;
        }
        return true;
    }
    std::string failing;
    std::vector<std::weak_ptr<const TextBuffer>> handedOut;
};

TEST(OutOfMemory, TheCommandEndsWithOneMessageAndTheDocumentIsLetGo) {
    struct Case {
        const char* what;
        std::function<void(AppFixture&, ShortOfMemory&)> command;
    };
    auto open = [](AppFixture& f, const char* path) {
        f.common.files = {path};
        f.w->Action(Command::Open)->trigger();
    };
    const Case cases[] = {
        {"open, the file itself",
         [&](AppFixture& f, ShortOfMemory& fs) {
             fs.failing = "/m/split.info";
             open(f, "/m/split.info");
         }},
        {"open, the sub-file of the node to show",
         [&](AppFixture& f, ShortOfMemory& fs) {
             fs.failing = "/m/split.info-1";
             open(f, "/m/split.info");
         }},
        {"the rest of a split document, once the tables are half rebuilt",
         [&](AppFixture& f, ShortOfMemory& fs) {
             fs.failing = "/m/split.info-4";
             open(f, "/m/split.info");
             f.Tabs()->setCurrentIndex(2);  // Contents needs every node
             f.Tabs()->setCurrentIndex(0);
         }},
        {"jump to another file",
         [](AppFixture& f, ShortOfMemory& fs) {
             fs.failing = "/m/split.info-1";  // the one holding Top
             f.dialogs.answers = {"(split.info)Top"};
             f.w->Action(Command::Jump)->trigger();
         }},
    };
    for (const Case& c : cases) {
        ShortOfMemory fs;
        AppFixture f(std::string(), true, &fs);
        f.common.files = {"/m/sample.info"};
        f.w->Action(Command::Open)->trigger();
        ASSERT_EQ(f.Title(), "Quillet - Top") << c.what;
        // Contents and Index pages built for the document about to be lost.
        f.Tabs()->setCurrentIndex(2);
        f.Tabs()->setCurrentIndex(3);
        f.Tabs()->setCurrentIndex(0);
        f.dialogs.messages.clear();

        c.command(f, fs);

        EXPECT_EQ(f.dialogs.messages, std::vector<std::string>{"Error opening file."}) << c.what;
        EXPECT_EQ(f.Title(), "Quillet") << c.what;
        EXPECT_TRUE(f.doc().CurFile.empty()) << c.what;
        EXPECT_EQ(f.doc().CurDir, "/m/") << c.what;
        EXPECT_TRUE(f.View()->Text().empty()) << c.what;
        EXPECT_EQ(f.Widget<QTreeWidget>("TreeView")->topLevelItemCount(), 0) << c.what;
        EXPECT_EQ(f.Widget<QListWidget>("lstIndex")->count(), 0) << c.what;
        EXPECT_EQ(f.Widget<QListWidget>("lstFoundWords")->count(), 0) << c.what;
        EXPECT_FALSE(f.w->Action(Command::Back)->isEnabled()) << c.what;
        EXPECT_FALSE(f.Widget<QLineEdit>("txtBlind")->isVisible()) << c.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
        // No text of either document is held any more.
        EXPECT_TRUE(fs.AllLetGo()) << c.what;

        // The window goes on: with memory back, the same document opens.
        fs.failing.clear();
        f.dialogs.messages.clear();
        f.common.files = {"/m/split.info"};
        f.w->Action(Command::Open)->trigger();
        EXPECT_TRUE(f.dialogs.messages.empty()) << c.what;
        EXPECT_EQ(f.Title(), "Quillet - Top") << c.what;
        f.w->Action(Command::Next)->trigger();
        EXPECT_NE(f.Title(), "Quillet - Top") << c.what;
    }
}

// Closing while the settings cannot be written: one message box titled "Quillet" that
// names the file and the reason, and the window closes all the same. The boxes are Qt's
// own, read and dismissed as they come up.
TEST(Settings, AFailedWriteIsToldOnceAndTheWindowCloses) {
    struct Case {
        const char* what;
        std::function<std::string(const testing::TempDir&)> place;  // the settings file
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in the file's place",
         [](const testing::TempDir& d) {
             std::filesystem::create_directory(d.path() + "quillet.ini");
             return d.path() + "quillet.ini";
         },
         "Is a directory"},
        {"a file where its folder should be",
         [](const testing::TempDir& d) { return d.Write("plain", "x") + "/quillet.ini"; },
         "Not a directory"},
    };
    testing::App();
    for (const Case& c : cases) {
        testing::TempDir dir;
        MainWindowOptions o;
        o.settingsPath = c.place(dir);
        MainWindow w(o);
        w.Form_Load();
        w.show();
        QApplication::processEvents();

        std::vector<std::pair<QString, QString>> boxes;  // title, text
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.emplace_back(box->windowTitle(), box->text());
                box->accept();
            }
        });
        answer.start(10);
        w.close();
        w.close();  // a second close says nothing more
        answer.stop();

        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].first, "Quillet") << c.what;
        EXPECT_TRUE(boxes[0].second.contains(QString::fromStdString(o.settingsPath))) << c.what;
        EXPECT_TRUE(boxes[0].second.contains(c.reason))
            << c.what << ": " << boxes[0].second.toStdString();
        EXPECT_FALSE(w.isVisible()) << c.what;
        // Nothing half-written is left beside it.
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path(), ec)) {
            std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "quillet.ini" || name == "plain") << c.what << ": " << name;
        }
    }
}

}  // namespace
}  // namespace quillet
