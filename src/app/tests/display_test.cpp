// SPDX-License-Identifier: GPL-3.0-or-later
// How the window shows today's manuals: hidden markup, images, footnotes, web links, tab
// stops, even lines, large nodes in parts; the real widgets offscreen.
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <filesystem>

#include "app/pages/details_page.h"
#include "app_fixture.h"
#include "core/link_targets.h"
#include "core/node_jump.h"
#include "core/presentation.h"
#include "lib/characters.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;
using testing::TempDir;

const std::string kIndexMarker("\0\b[index\0\b]", 11);

struct DisplayWindow : AppFixture {
    explicit DisplayWindow(const std::string& dir = DataDir()) {
        doc().CurDir = dir;
        GoToNode(w->engine(), "(display.info)", true);
    }
    void Go(const std::string& node) {
        GoToNode(w->engine(), node, true);
        View()->Flush();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.messages.empty()) << node;
    }
    QTextDocument* Document() { return View()->document(); }
    // The top of the line holding a byte offset, in document coordinates.
    int LineTop(int offset) {
        QTextCursor c(Document());
        c.setPosition(offset);
        return View()->cursorRect(c).top() + View()->verticalScrollBar()->value();
    }
    int X(int offset) {
        QTextCursor c(Document());
        c.setPosition(offset);
        return View()->cursorRect(c).left();
    }
};

TEST(DisplayWindow, IndexMarkerIsNotShownNorCopied) {
    DisplayWindow f;
    f.Go("Concept Index");
    int marker = f.OffsetOf(kIndexMarker);
    ASSERT_GT(marker, 0);
    // Its bytes keep their positions: the view holds one position per byte.
    EXPECT_EQ(f.Document()->characterCount() - 1, static_cast<int>(f.doc().NodeText.size()));
    // Nothing is drawn for them: the line is as narrow as an empty one.
    EXPECT_EQ(f.X(marker + 11), f.X(marker));
    RichTextView* v = f.View();
    v->SetSelStart(f.OffsetOf("*************"));
    v->SetSelLength(f.OffsetOf("* Menu:") + 7 - v->SelStart());
    f.w->Action(Command::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "*************\n\n\n* Menu:");
    // The bytes themselves stay the node's, for the probes and Find in node.
    EXPECT_NE(v->SelText().find(kIndexMarker), std::string::npos);
    // The caret passes over the marker in one step each way, and Shift keeps the anchor.
    v->setFocus();
    v->SetSelStart(marker);
    QTest::keyClick(v, Qt::Key_Right);
    EXPECT_EQ(v->SelStart(), marker + 11);
    QTest::keyClick(v, Qt::Key_Left);
    EXPECT_EQ(v->SelStart(), marker);
    QTest::keyClick(v, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(v->SelStart(), marker);
    EXPECT_EQ(v->SelLength(), 11);
}

TEST(DisplayWindow, ImageDrawnAtItsFirstPositionElseItsFallback) {
    DisplayWindow f;
    f.Go("Pictures");
    RichTextView* v = f.View();
    EXPECT_EQ(v->DrawnImageCount(), 1);
    int figure = f.OffsetOf(std::string("\0\b[image src=\"figure.png\"", 25));
    QTextCursor c(f.Document());
    c.setPosition(figure + 1);
    QTextCharFormat at = c.charFormat();  // the character before the cursor
    ASSERT_TRUE(at.isImageFormat());
    EXPECT_EQ(static_cast<int>(at.toImageFormat().width()), 40);
    EXPECT_EQ(f.Document()->characterAt(figure), QChar::ObjectReplacementCharacter);
    // The missing pictures show their fallbacks in their first positions.
    QString all = f.Document()->toRawText();
    all.remove(QChar(RichTextView::kDrawnFiller));
    EXPECT_TRUE(all.contains("[Lost picture]"));
    EXPECT_TRUE(all.contains("[image]"));
    EXPECT_TRUE(all.contains(QString("+-------+") + QChar::ParagraphSeparator + "| a \"b\" |"));
    EXPECT_FALSE(all.contains("[Figure one]"));
    EXPECT_FALSE(all.contains("src="));
    // Copying across a drawn image gives its description.
    v->SetSelStart(f.OffsetOf("manual:"));
    v->SetSelLength(f.OffsetOf("A picture that is missing") - v->SelStart());
    f.w->Action(Command::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "manual:\n\n[Figure one]\n\n\n   ");
}

TEST(DisplayWindow, BrokenOrWideImages) {
    TempDir dir;
    std::string info;
    ASSERT_EQ(Disk().ReadWhole(DataDir() + "display.info", info).status, ReadStatus::Ok);
    dir.Write("display.info", info);
    dir.Write("figure.png", "\x89PNG\r\n\x1a\n broken beyond repair");
    {
        DisplayWindow f(dir.path());
        f.Go("Pictures");
        EXPECT_EQ(f.View()->DrawnImageCount(), 0);
        EXPECT_TRUE(f.dialogs.messages.empty());  // no error box: the description instead
        EXPECT_TRUE(f.Document()->toRawText().contains("[Figure one]"));
    }
    QImage wide(3000, 300, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    // A JPEG is drawn as well, also under a name that says PNG; a BMP is not drawn.
    ASSERT_TRUE(wide.save(QString::fromStdString(dir.path() + "figure.png"), "BMP"));
    {
        DisplayWindow f(dir.path());
        f.Go("Pictures");
        EXPECT_EQ(f.View()->DrawnImageCount(), 0);
        EXPECT_TRUE(f.Document()->toRawText().contains("[Figure one]"));
    }
    ASSERT_TRUE(wide.save(QString::fromStdString(dir.path() + "figure.png"), "JPEG"));
    {
        DisplayWindow f(dir.path());
        f.Go("Pictures");
        EXPECT_EQ(f.View()->DrawnImageCount(), 1);
    }
    ASSERT_TRUE(wide.save(QString::fromStdString(dir.path() + "figure.png"), "PNG"));
    DisplayWindow f(dir.path());
    f.Go("Pictures");
    ASSERT_EQ(f.View()->DrawnImageCount(), 1);
    int figure = f.OffsetOf(std::string("\0\b[image src=\"figure.png\"", 25));
    QTextCursor c(f.Document());
    c.setPosition(figure + 1);
    QTextImageFormat im = c.charFormat().toImageFormat();
    EXPECT_LT(im.width(), f.View()->viewport()->width());
    EXPECT_LE(im.width(), f.View()->lineWrapColumnOrWidth());
    EXPECT_NEAR(im.height(), im.width() / 10, 1);
}

// An image's file may be a link: what it leads to is drawn only inside the manual's folder
// (the folder it is opened from, or its main file's once that file's links are followed,
// as for a manual reached through /etc/alternatives).
TEST(DisplayWindow, ImageLinksAreFollowedOnlyInsideTheManualsFolder) {
    struct Case {
        const char* figure;  // what shelf/figure.png links to
        bool drawn;
    };
    const Case cases[] = {
        {"pics/real.png", true},           // a picture beside the manual
        {"../real/sub/figure.png", true},  // beside the main file the manual links to
        {"../outside/secret.png", false},  // elsewhere
        {"pics/hop.png", false},           // a link inside that leads out
        {"../real/other.png", false},      // above the main file's folder
        {"OUTSIDE", false},                // an absolute link
    };
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    std::string info;
    ASSERT_EQ(Disk().ReadWhole(DataDir() + "display.info", info).status, ReadStatus::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        TempDir dir;
        for (const char* folder : {"shelf/pics", "real/sub", "outside"})
            std::filesystem::create_directories(dir.path() + folder);
        for (const char* file :
             {"shelf/pics/real.png", "real/sub/figure.png", "real/other.png", "outside/secret.png"})
            ASSERT_TRUE(picture.save(QString::fromStdString(dir.path() + file), "PNG"));
        dir.Write("real/sub/display.info", info);
        std::filesystem::create_symlink("../real/sub/display.info",
                                        dir.path() + "shelf/display.info");
        std::filesystem::create_symlink("../../outside/secret.png",
                                        dir.path() + "shelf/pics/hop.png");
        std::string target = c.figure;
        if (target == "OUTSIDE") target = dir.path() + "outside/secret.png";
        std::filesystem::create_symlink(target, dir.path() + "shelf/figure.png");
        DisplayWindow f(dir.path() + "shelf/");
        f.Go("Pictures");
        EXPECT_EQ(f.View()->DrawnImageCount(), c.drawn ? 1 : 0);
        if (!c.drawn) {
            EXPECT_TRUE(f.Document()->toRawText().contains("[Figure one]"));
        }
    }
}

TEST(DisplayWindow, OnePictureForManyImagesOfOneFile) {
    TempDir dir;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.path() + "dot.png"), "PNG"));
    std::string text = "x\n\x1f\nFile: many,  Node: Top\n\n";
    static const char kCookie[] = "\0\b[image src=\"dot.png\" alt=\"dot\"\0\b]";
    for (int i = 0; i < 3000; ++i) text += std::string(kCookie, sizeof kCookie - 1) + " ";
    text += "\n";
    dir.Write("many", text);
    AppFixture f;
    f.doc().CurDir = dir.path();
    GoToNode(f.w->engine(), "(many)Top", true);
    f.View()->Flush();
    EXPECT_EQ(f.View()->DrawnImageCount(), 3000);
    // The document holds the picture once, as one resource.
    QVariant first =
        f.View()->document()->resource(QTextDocument::ImageResource, QUrl("quillet-image:0"));
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(f.View()
                    ->document()
                    ->resource(QTextDocument::ImageResource, QUrl("quillet-image:1"))
                    .isNull());
}

TEST(DisplayWindow, FootnoteThereAndBack) {
    DisplayWindow f;
    f.Go("Notes");
    int reference = f.OffsetOf("(1) and");
    int note = f.OffsetOf("(1) The");
    f.Click(reference + 1);
    EXPECT_EQ(f.View()->SelStart(), note);
    EXPECT_EQ(f.Title(), "Quillet - Notes");  // the same node
    f.Click(note + 1);
    EXPECT_EQ(f.View()->SelStart(), reference);
    QTextCursor c(f.Document());
    c.setPosition(reference + 1);
    EXPECT_EQ(c.charFormat().foreground().color(), f.View()->Colors().Link(LinkKind::Note));
}

TEST(DisplayWindow, WebLinkOpensOnTheDesktopAndCopies) {
    DisplayWindow f;
    f.Go("Notes");
    int web = f.OffsetOf("https://");
    QTextCursor c(f.Document());
    c.setPosition(web + 3);
    QColor colour = c.charFormat().foreground().color();
    EXPECT_EQ(colour, f.View()->Colors().Link(LinkKind::Address));
    EXPECT_NE(colour, f.View()->Colors().Link(LinkKind::Menu));
    EXPECT_NE(colour, f.View()->Colors().Link(LinkKind::Note));
    f.Click(web + 3);
    EXPECT_EQ(f.desktop.opened, std::vector<std::string>{"https://www.gnu.org/software/texinfo/"});
    f.Click(f.OffsetOf("mailto:") + 2);
    EXPECT_EQ(f.desktop.opened.back(), "mailto:bug-texinfo@gnu.org");
    EXPECT_EQ(f.Title(), "Quillet - Notes");

    // A right click on one offers its address; elsewhere the Edit menu as before.
    QMenu* linkMenu = f.Widget<QMenu>("mnuLink");
    f.Click(web + 3, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_TRUE(linkMenu->isVisible());
    linkMenu->close();
    EXPECT_EQ(f.desktop.opened.size(), 2u);  // a right click opens nothing
    const LinkMark* link = f.View()->LinkAtPoint(f.CharPoint(web + 3));
    ASSERT_NE(link, nullptr);
    QMenu* menu = f.w->ContextMenu(*link->target);
    ASSERT_EQ(menu->objectName(), "mnuLink");
    EXPECT_EQ(menu->actions().front()->text(), "Copy Link Address");
    menu->actions().front()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://www.gnu.org/software/texinfo/");
    EXPECT_EQ(f.w->ContextMenu("")->objectName(), "mnuEdit");
    EXPECT_EQ(f.View()->LinkAtPoint(f.CharPoint(f.OffsetOf("Here is"))), nullptr);
}

TEST(DisplayWindow, TabStopsEveryEightColumns) {
    DisplayWindow f;
    f.Go("Table");
    // Every column starts where the header's does.
    for (const char* row : {"alpha\t1\tletter", "beta\t22\tletter", "one\t333\tdigit"}) {
        int at = f.OffsetOf(row);
        std::string r(row);
        int second = at + static_cast<int>(r.find('\t')) + 1;
        int third = at + static_cast<int>(r.rfind('\t')) + 1;
        EXPECT_EQ(f.X(second), f.X(f.OffsetOf("Size"))) << row;
        EXPECT_EQ(f.X(third), f.X(f.OffsetOf("Kind"))) << row;
    }
    double column = QFontMetricsF(f.View()->font()).horizontalAdvance(QLatin1Char(' '));
    EXPECT_NEAR(f.X(f.OffsetOf("Size")) - f.X(f.OffsetOf("Name")), 8 * column, 1);
}

TEST(DisplayWindow, EveryLineTheSameHeight) {
    DisplayWindow f;
    f.Go("Notes");
    ASSERT_NE(f.doc().NodeText.find("\xe2\x80\x99"),
              std::string::npos);  // curly quotes among plain lines
    // The baseline of every line drawn, wrapped lines included.
    std::vector<double> tops;
    QAbstractTextDocumentLayout* layout = f.Document()->documentLayout();
    for (QTextBlock b = f.Document()->begin(); b.isValid(); b = b.next()) {
        double top = layout->blockBoundingRect(b).top();
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            QTextLine line = b.layout()->lineAt(i);
            tops.push_back(top + line.y() + line.ascent());
        }
    }
    ASSERT_GT(tops.size(), 8u);
    double spacing = QFontMetrics(f.View()->font()).lineSpacing();
    for (size_t k = 1; k < tops.size(); ++k) EXPECT_DOUBLE_EQ(tops[k] - tops[k - 1], spacing) << k;
}

TEST(DisplayWindow, ScrollBarOnlyWhileTheTextNeedsIt) {
    DisplayWindow f;
    QScrollBar* bar = f.View()->verticalScrollBar();
    f.w->resize(700, 900);
    f.Go("Table");
    EXPECT_FALSE(bar->isVisible());
    // Taller than the view: the bar is there from the start and keeps the text's width.
    f.w->resize(700, 260);
    QApplication::processEvents();
    f.Go("Concept Index");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(f.View()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // A view grown taller than the text lets the bar go.
    f.w->resize(700, 1400);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
}

TEST(DisplayWindow, MarksSitOnTheirLetters) {
    // Plain text is drawn unshaped in a fixed-pitch font; a node with a combining mark is
    // shaped, so that the mark takes no column of its own.
    TempDir dir;
    dir.Write("marks.info",
              "\x1f\nFile: marks.info,  Node: Top,  Next: Marks,  Up: (dir)\n\nabcdef\n"
              "\x1f\nFile: marks.info,  Node: Marks,  Prev: Top,  Up: Top\n\nCafe\xcc\x81 x\n");
    AppFixture f;
    f.doc().CurDir = dir.path();
    auto x = [&](int offset) {
        QTextCursor c(f.View()->document());
        c.setPosition(offset);
        return f.View()->cursorRect(c).left();
    };
    for (const char* node : {"(marks.info)Top", "(marks.info)Marks"}) {
        GoToNode(f.w->engine(), node, true);
        f.View()->Flush();
        ASSERT_TRUE(f.dialogs.messages.empty()) << node;
    }
    int e = f.OffsetOf("e\xcc\x81");
    ASSERT_GT(e, 0);
    // From the "f" to the "x": the f, the accented e and the blank.
    double column = QFontMetricsF(f.View()->font()).horizontalAdvance(QLatin1Char('f'));
    EXPECT_NEAR(x(e + 4) - x(e - 1), 3 * column, 1.5);
}

TEST(DisplayWindow, IndexEntryOpensAtItsLine) {
    if (!std::filesystem::exists("/usr/share/info/coreutils.info.gz"))
        GTEST_SKIP() << "coreutils not installed";
    AppFixture f;
    f.doc().CurDir = "/usr/share/info/";
    GoToNode(f.w->engine(), "(coreutils)Concept index", true);
    f.View()->Flush();
    f.Click(f.OffsetOf("* --apparent-size:") + 4);
    ASSERT_EQ(f.Title(), "Quillet - du invocation");
    QApplication::processEvents();
    RichTextView* v = f.View();
    const std::string& t = f.doc().NodeText;
    // Line 36 (the header line is 1) is the description under "--apparent-size".
    size_t line36 = 0;
    for (int k = 0; k < 36; ++k) line36 = t.find('\n', line36) + 1;
    ASSERT_EQ(t.compare(line36, 26, "     Print apparent sizes,"), 0);
    EXPECT_EQ(v->SelStart(), static_cast<int32_t>(line36));
    EXPECT_EQ(v->Highlighted().offset, static_cast<int32_t>(line36));
    // The line before it is the first one in view.
    QTextCursor top = v->cursorForPosition(QPoint(4, 2));
    size_t line35 = t.rfind('\n', line36 - 2) + 1;
    EXPECT_EQ(top.block().position(), static_cast<int>(line35));
    EXPECT_EQ(v->extraSelections().size(), 1);
    // The next click ends the highlight; Back returns to the index.
    f.Click(static_cast<int>(line36) + 10);
    EXPECT_EQ(v->Highlighted().length, 0);
    EXPECT_TRUE(v->extraSelections().isEmpty());
    f.w->Action(Command::Back)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Concept index");
    int entry = f.OffsetOf("* --apparent-size:");
    // Where the reader left it: the caret at the entry, which is in view.
    EXPECT_NEAR(v->SelStart(), entry + 4, 1);
    QApplication::processEvents();
    QRect caret = v->cursorRect();
    EXPECT_TRUE(v->viewport()->rect().contains(caret.center()));
    EXPECT_GT(v->verticalScrollBar()->value(), 0);

    // A line far down its node comes to the top as well.
    f.Click(f.OffsetOf("* _POSIX2_VERSION <2>:") + 4);
    ASSERT_EQ(f.Title(), "Quillet - sort invocation");
    QApplication::processEvents();
    const std::string& sort = f.doc().NodeText;
    size_t line422 = 0;
    for (int k = 0; k < 422; ++k) line422 = sort.find('\n', line422) + 1;
    size_t line421 = sort.rfind('\n', line422 - 2) + 1;
    EXPECT_EQ(v->SelStart(), static_cast<int32_t>(line422));
    EXPECT_EQ(v->cursorForPosition(QPoint(4, 2)).block().position(), static_cast<int>(line421));
}

TEST(DisplayWindow, DetailsDateDoesNotOverprintItsCaption) {
    DisplayWindow f;
    f.Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    QLabel* caption = nullptr;
    for (QLabel* l : f.w->Details().findChildren<QLabel*>()) {
        if (l->text() == "Last modified:") caption = l;
    }
    ASSERT_NE(caption, nullptr);
    QLabel* date = f.Widget<QLabel>("lblLast");
    EXPECT_NE(date->text(), "-");
    int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_GT(date->x(), captionEnd);
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()));
    // The file was opened while the page was behind: its preamble is there once in front.
    EXPECT_TRUE(f.Widget<QPlainTextEdit>("txtDesc")->toPlainText().startsWith("This is"));
}

// A node's bytes are the engine's, shared and not copied, however large; a text shown
// from elsewhere is copied, as its string may be gone by the time it is read back.
TEST(DisplayWindow, NodeBytesSharedOtherTextsCopied) {
    DisplayWindow f;
    f.Go("Concept Index");
    RichTextView* v = f.View();
    EXPECT_EQ(v->Text().data(), f.doc().NodeText.data());
    EXPECT_EQ(v->Text().size(), f.doc().NodeText.size());
    {
        std::string passing = "a text that does not outlive this block\n";
        v->Show(passing, PresentPlainText(passing));
        passing.assign(passing.size(), '#');
    }
    v->Flush();
    EXPECT_EQ(v->Text(), "a text that does not outlive this block\n");
    EXPECT_NE(v->Text().data(), f.doc().NodeText.data());
    v->SetSelStart(2);
    v->SetSelLength(4);
    EXPECT_EQ(v->SelText(), "text");
    // And a node shown again refers to the engine's bytes once more.
    f.Go("Top");
    EXPECT_EQ(v->Text().data(), f.doc().NodeText.data());
    v->Show(std::string(), ShownText());
    EXPECT_TRUE(v->Text().empty());
}

TEST(DisplayWindow, HugeNodeShownInParts) {
    TempDir dir;
    std::string text = "x\n\x1f\nFile: big,  Node: Top\n\nTop\n\x1f\nFile: big,  Node: Big\n\n";
    // Lines of letters beyond ASCII, each opening with U+FEFF, so that every part does.
    std::string line = "\xef\xbb\xbf";
    for (int i = 0; i < 38; ++i) line += "\xc3\xbf";
    line += '\n';
    while (text.size() < static_cast<size_t>(RichTextView::kLargestWhole) + (3 << 20)) text += line;
    text += "the end\n";
    dir.Write("big", text);
    AppFixture f;
    f.doc().CurDir = dir.path();
    GoToNode(f.w->engine(), "(big)Big", true);
    RichTextView* v = f.View();
    v->Flush();
    QApplication::processEvents();
    ASSERT_EQ(v->PartCount(), 4);  // of about kPartSize each, the last one longer
    EXPECT_EQ(v->PartStart(), 0);
    EXPECT_LE(v->PartEnd(), RichTextView::kPartSize);
    EXPECT_EQ(f.doc().NodeText[static_cast<size_t>(v->PartEnd()) - 1],
              '\n');  // parts end at a line end
    EXPECT_EQ(v->document()->characterCount() - 1, v->PartEnd());
    auto* bar = v->findChild<QWidget*>("partBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Find in node reaches the last part, which the view then shows; positions stay bytes.
    int32_t end = v->Find("the end", 0, true);
    EXPECT_EQ(end, f.OffsetOf("the end"));
    EXPECT_EQ(v->PartEnd(), static_cast<int32_t>(f.doc().NodeText.size()));
    EXPECT_EQ(v->SelStart(), end);
    EXPECT_EQ(v->SelText(), "the end");
    v->findChild<QPushButton*>("previousPart")->click();
    EXPECT_LT(v->PartEnd(), end);
    EXPECT_EQ(v->document()->characterCount() - 1,
              v->PartEnd() - v->PartStart());  // one position per byte
    EXPECT_EQ(v->document()->characterAt(0), QChar(0xFEFF));
    v->SetSelStart(5);
    EXPECT_EQ(v->PartStart(), 0);
    EXPECT_EQ(v->SelStart(), 5);
    // A smaller node after it shows whole, without the bar.
    GoToNode(f.w->engine(), "(big)Top", true);
    EXPECT_EQ(v->PartCount(), 0);
    EXPECT_FALSE(bar->isVisible());
}

// A large node is decoded a part at a time, to the very characters the whole node has:
// markup hidden, image fallbacks, characters of several bytes, carriage returns and
// overlong lines, one of them running across the start of a part.
TEST(DisplayWindow, PartsDecodedAsTheWholeNode) {
    const std::string cookie = std::string("\0\b[image src=\"none.png\" text=\"[pic]\"\0\b]", 39);
    struct Case {
        std::string what, letter;
    } cases[] = {{"utf-8", "\xc3\xa9\xf0\x9f\x98\x80"}, {"latin-1", "\xff"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string text = "x\n\x1f\nFile: big,  Node: Top\n\nTop\n\x1f\nFile: big,  Node: Big\n\n";
        std::string line = "a " + c.letter + kIndexMarker + "b\r" + cookie + " word";
        while (line.size() < 70) line += c.letter;
        line += '\n';
        std::string longLine;
        while (longLine.size() < 300000) longLine += c.letter + "xxxxxxxxxx " + c.letter;
        longLine += '\n';
        // The long line starts before the end of the first part, too far back for the part
        // to end at a line end.
        while (text.size() < static_cast<size_t>(RichTextView::kPartSize) - 100000) text += line;
        text += longLine;
        while (text.size() < static_cast<size_t>(RichTextView::kLargestWhole) + (2 << 20))
            text += line;
        dir.Write("big", text);
        AppFixture f;
        f.doc().CurDir = dir.path();
        GoToNode(f.w->engine(), "(big)Big", true);
        RichTextView* v = f.View();
        v->Flush();
        const std::string& bytes = f.doc().NodeText;
        ShownText whole = PresentNode(bytes, f.doc().Coding, MarkLinks(bytes), f.doc().CurDir);
        ASSERT_EQ(whole.characters.size(), bytes.size());
        ASSERT_FALSE(whole.images.empty());
        ASSERT_GT(whole.hidden.size(), whole.images.size());
        ASSERT_GE(v->PartCount(), 3);
        for (int part = 0; part < v->PartCount(); ++part) {
            v->ShowPart(part);
            v->Flush();
            SCOPED_TRACE(part);
            size_t from = static_cast<size_t>(v->PartStart()),
                   length = static_cast<size_t>(v->PartEnd()) - from;
            EXPECT_TRUE(v->PartCharacters() == whole.characters.substr(from, length));
            EXPECT_EQ(v->document()->characterCount() - 1,
                      static_cast<int>(length));  // one position per byte
        }
        // The first part ends inside the long line, which the second one goes on with.
        v->ShowPart(0);
        size_t longAt = bytes.find(longLine);
        EXPECT_GT(static_cast<size_t>(v->PartEnd()), longAt);
        EXPECT_LT(static_cast<size_t>(v->PartEnd()), longAt + longLine.size());
        EXPECT_EQ(v->Text().data(), bytes.data());
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Pictures of today's manuals as the window shows them, when QUILLET_SCREENSHOTS names a
// folder: an index node, an image, a footnote with web links, tables made with tabs.
TEST(Screenshots, TodaysManuals) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get pictures";
    struct Shot {
        std::string folder, ref, name;
        std::string scrollTo;  // a text to bring into view, "" for the top
    } const shots[] = {
        {"/usr/share/info/", "(coreutils)Concept index", "concept-index", ""},
        {"/usr/share/info/", "(gnupg)Component interaction", "gnupg-image", ""},
        {"/usr/share/info/", "(gnucobol)Appendix B", "gnucobol-tabs", ""},
        {DataDir(), "(display.info)Pictures", "fixture-pictures", ""},
        {DataDir(), "(display.info)Notes", "fixture-footnote", ""},
        {DataDir(), "(display.info)Table", "fixture-tabs", ""},
    };
    for (const Shot& s : shots) {
        AppFixture f;
        f.w->resize(ToPixelsX(9600), ToPixelsY(7200));
        QApplication::processEvents();
        f.doc().CurDir = s.folder;
        GoToNode(f.w->engine(), s.ref, true);
        if (!f.dialogs.messages.empty()) continue;  // a manual not installed here
        f.View()->Flush();
        QApplication::processEvents();
        f.w->grab().save(QString("%1/%2.png").arg(dir, QString::fromStdString(s.name)));
        if (s.name != "concept-index") continue;
        // An index entry followed: its node at the line the entry names.
        f.Click(f.OffsetOf("* --apparent-size:") + 4);
        QApplication::processEvents();
        f.w->grab().save(QString("%1/index-line.png").arg(dir));
    }
    // A node too large to lay out at once, with the bar that leads to its other parts.
    TempDir big;
    std::string text = "x\n\x1f\nFile: big,  Node: Top\n\nTop\n\x1f\nFile: big,  Node: Big\n\n";
    for (int i = 0; text.size() < static_cast<size_t>(RichTextView::kLargestWhole) + (1 << 20);
         ++i) {
        text +=
            "Line " + std::to_string(i) + " of a generated node that is far too large to read.\n";
    }
    big.Write("big", text);
    AppFixture f;
    f.w->resize(ToPixelsX(9600), ToPixelsY(7200));
    f.doc().CurDir = big.path();
    GoToNode(f.w->engine(), "(big)Big", true);
    f.View()->Flush();
    f.View()->findChild<QPushButton*>("nextPart")->click();
    QApplication::processEvents();
    f.w->grab().save(QString("%1/large-node.png").arg(dir));
}

}  // namespace
}  // namespace quillet
