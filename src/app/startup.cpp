// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the main window, the settings file and the display font.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <cmath>
#include <new>

#include "app/bookmarks.h"
#include "app/display_settings.h"
#include "app/main_window.h"
#include "app/name_finder.h"
#include "app/pages/details_page.h"
#include "app/pages/document_page.h"
#include "app/pages/index_page.h"
#include "app/pages/library_page.h"
#include "app/place_address.h"
#include "app/recent_files.h"
#include "app/screen_fit.h"
#include "app/session.h"
#include "app/settings_file.h"
#include "core/info_loader.h"
#include "core/info_path.h"
#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "man/man_formatter.h"
#include "nav/history.h"
#include "platform/file_access.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/translated_message.h"
#include "platform/qt/twips.h"

namespace quillet {

namespace {

// A stored number as an int, whatever its size (an out-of-range cast is undefined).
int StoredInt(const std::string& text) {
    double v = ReadNumber(text);
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

QRect VirtualDesktop() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

void MainWindow::Form_Load() {
    InitGlobals();
    // Started minimised: nothing else runs now (the settings are read at shutdown then).
    if (windowState() & Qt::WindowMinimized) return;

    FirstPlacement(layout_, layout_.tabBar.width, layout_.tabBar.height);
    ApplyLayout();
    BringToFront(0);

    ReadSettings();

    QRect screen = VirtualDesktop();
    int screenW = ToTwipsX(screen.width());
    int screenH = ToTwipsY(screen.height());
    int top, left, width, height;
    bool sizeFromFont = false;
    // The session's frame comes first: after a kill it is newer than the settings'.
    std::optional<SessionWindow> place = session_ ? session_->window : std::nullopt;
    if (!place && !GetValue(settings_, "position", "left").empty()) {
        place = SessionWindow{StoredInt(GetValue(settings_, "position", "left")),
                              StoredInt(GetValue(settings_, "position", "top")),
                              StoredInt(GetValue(settings_, "position", "width")),
                              StoredInt(GetValue(settings_, "position", "height"))};
    }
    if (place) {
        keptPlace_ = place;
        top = place->top;
        left = place->left;
        height = place->height;
        width = place->width;
        // Sizes the screen cannot hold shrink to it; a window left wholly off the
        // desktop comes back to its centre.
        width = std::clamp(width, kMinOuterWidth, std::max(kMinOuterWidth, screenW));
        height = std::clamp(height, kMinOuterHeight, std::max(kMinOuterHeight, screenH));
        QRect wanted(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
        QRect seen = wanted.intersected(screen);
        if (seen.width() < 40 || seen.height() < 20) {
            top = screenH / 2 - height / 2;
            left = screenW / 2 - width / 2;
            wanted.moveTo(ToPixelsX(left), ToPixelsY(top));
        }
        // The window opens wholly on the screen's free area (a size stored at another
        // scale or on a larger screen may not fit). Left as placed, it keeps the stored
        // place for the next start rather than the one this screen forced.
        QScreen* on = QGuiApplication::screenAt(wanted.center());
        if (!on) on = QGuiApplication::primaryScreen();
        QRect fitted = on ? WhollyWithin(wanted, on->availableGeometry()) : wanted;
        fittedOuter_ = fitted != wanted ? fitted : QRect();
        move(fitted.topLeft());
        resize(fitted.size());
        desiredOuter_ = fitted.size();
    } else {
        sizeFromFont = true;  // once the font is known
    }

    // With no folder of the reader's own, the first Info path folder that has a dir file
    // is where Directory and Open begin.
    std::string startDir = GetValue(settings_, "files", "start_dir");
    if (startDir.empty()) {
        std::vector<std::string> dirs = DirFiles(engine().infoPath);
        if (!dirs.empty()) startDir = GetPath(dirs.front());
    }
    SetCurDir(*engine().doc, startDir);

    std::string fontName = GetValue(settings_, "font", "name");
    if (!fontName.empty()) {
        int16_t size = RoundHalfEven(ReadNumber(GetValue(settings_, "font", "size")));
        // A missing, zero or absurd size gives the view's design size.
        if (size < 1 || size > 400) size = 10;
        ApplyFont(fontName, size);
    }
    SetDisplay(ReadDisplayOptions(settings_), false);
    indexEntries_ = GetValue(settings_, "index", "list") == "entries";
    for (auto& t : tabs_) {
        if (t->Page(3)) t->Index().ShowEntries(indexEntries_);
    }
    zoom_->SetPercent(ReadZoom(settings_));
    // A theme the file does not name follows the desktop.
    SetTheme(ThemeFromKey(GetValue(settings_, "display", "theme")).value_or(ThemeName::Desktop),
             false);  // written back as the step it is
    SetPreferredManTool(ManToolNamed(GetValue(settings_, "man", "formatter")));
    engine().doc->CacheCount = -1;
    front_->Document().View().SetFocus();  // the keys of the view work from the start

    if (sizeFromFont) {
        // The design size is too narrow for Info text: the first window holds 80 columns
        // and about 40 lines of the view's font, within 90% of the screen, centred.
        QSize inner = FirstInnerSize();
        QScreen* s = QGuiApplication::primaryScreen();
        QRect avail = s ? s->availableGeometry() : screen;
        inner = inner.boundedTo(QSize(avail.width() * 9 / 10, avail.height() * 9 / 10));
        resize(inner);
        move(avail.x() + (avail.width() - inner.width()) / 2,
             avail.y() + (avail.height() - inner.height()) / 2);
        desiredOuter_ = QSize();
        centreOnFrame_ = true;
    }
}

QSize MainWindow::FirstInnerSize() const {
    const RichTextView& v = front_->Document().View();
    QFontMetrics fm(v.font());
    int margin = static_cast<int>(std::ceil(v.document()->documentMargin()));
    int wrap = 80 * fm.horizontalAdvance(QLatin1Char('M')) + 2 * margin + 2;
    int lines = 40 * fm.lineSpacing() + 2 * margin;
    // The view sits inside the page and the tab strip (the layout's allowances) and has a
    // frame and a scroll bar of its own; the menu and status bars come on top.
    int frameW = 2 * v.frameWidth();
    int scroll = v.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = wrap + ToPixelsX(250 + 200) + frameW + std::max(0, scroll - ToPixelsX(250)) + 4;
    int height = lines + frameW + ToPixelsY(1315) + menuBar()->sizeHint().height() +
                 statusBar()->sizeHint().height();
    return QSize(width, height);
}

namespace {
// A path from the command line, made absolute from the current directory.
std::string AbsoluteStartPath(const std::string& given) {
    if (given.empty() || given[0] == '/') return given;
    QByteArray cwd = QDir::currentPath().toLocal8Bit();
    return std::string(cwd.constData(), static_cast<size_t>(cwd.size())) + "/" + given;
}
}  // namespace

void MainWindow::ReadAheadFor(const StartRequest& r) {
    std::string path;
    if (r.kind == StartRequest::Kind::File) {
        path = AbsoluteStartPath(r.path);
    } else if (r.kind == StartRequest::Kind::Manual) {
        // Where the Info path has it; a manual found elsewhere at the open (the stored
        // directory comes first) is read then, as always.
        std::string folder = FolderHolding(r.manual, InfoPathFolders());
        for (const std::string& n : LoaderNames(r.manual)) {
            if (!folder.empty() &&
                (IsRegularFile(folder + n) || IsRegularFile(folder + n + ".gz"))) {
                path = folder + n;
                break;
            }
        }
    }
    if (!path.empty()) StartReadAhead(path);
}

void MainWindow::OpenRequest(const StartRequest& r) {
    // However many messages the open gives, the reader is told once, and told what.
    messages_->Hold();
    RunCommand([&] { OpenRequested(r); });
    if (r.line > 0 && engine().doc->HistLen > 0) ShowLineAtTop(r.line);
    std::vector<std::string> told = messages_->Release();
    if (told.empty()) return;
    std::string message = told.front();
    if (r.kind == StartRequest::Kind::File && message.find(r.path) == std::string::npos)
        message =
            EncodeText(tr("Cannot open \"%1\": %2").arg(DecodeText(r.path), DecodeText(message)));
    dialogs_->MessageBox(message);
}

void MainWindow::ShowLineAtTop(int line) {
    const DocumentState& d = *engine().doc;
    RichTextView& v = front_->Document().View();
    if (&v.Text() != &d.NodeText) return;  // no node shown
    // A line past the node's end (the manual was updated since) is its last line.
    int32_t at = LineStart(d.NodeText, line);
    v.SetSelStart(at);
    if (front_->ShownPage() == 0 && v.isVisible()) {
        v.Flush();
        v.ScrollToTop(at);
    } else {
        front_->PlaceWhenShown(at);
    }
}

void MainWindow::OpenRequested(const StartRequest& r) {
    DocumentState& d = *engine().doc;
    switch (r.kind) {
        case StartRequest::Kind::File: {
            std::string path = AbsoluteStartPath(r.path);
            if (!IsRegularFile(path) && !IsRegularFile(path + ".gz")) {
                messages_->MessageBox(EncodeText(
                    tr("Cannot open \"%1\": there is no such file.").arg(DecodeText(r.path))));
                return;
            }
            SetCurDir(d, GetPath(path));
            const bool shown = GoToNode(engine(), NodeRef::InFile(StripPath(path), r.node), true);
            if (d.CurDir + d.DocumentFile() == path) {
                AddRecentFile(settings_, path);
                FillRecentMenu();
            }
            if (shown) FollowRequestItems(r.items);
            return;
        }
        case StartRequest::Kind::Manual: {
            if (!IsManualName(r.manual)) {
                messages_->Tell(NotAManualName(r.manual));
                return;
            }
            if (r.bare) {
                if (GoToName(r.manual)) FollowRequestItems(r.items);
                return;
            }
            std::vector<std::string> folders{d.CurDir};
            folders.insert(folders.end(), engine().infoPath.begin(), engine().infoPath.end());
            if (FolderHolding(r.manual, folders).empty()) {
                messages_->MessageBox(EncodeText(
                    tr("No manual \"%1\" was found on the Info path.").arg(DecodeText(r.manual))));
                return;
            }
            if (GoToNode(engine(), NodeRef::InFile(r.manual, r.node), true))
                FollowRequestItems(r.items);
            return;
        }
        case StartRequest::Kind::Page: {
            // A page file given by a relative path is named by its full one.
            std::string page = r.path;
            if (page.rfind("man:", 0) == 0 && page.size() > 4 && page[4] != '/' &&
                IsRegularFile(page.substr(4)))
                page = "man:" + AbsoluteStartPath(page.substr(4));
            GoToNode(engine(), NodeRef::InFile(page), true);
            return;
        }
        case StartRequest::Kind::Bad:
            messages_->MessageBox(EncodeText(tr("Cannot open \"%1\".").arg(DecodeText(r.bad))) +
                                  "\n\n" + kUsage);
            return;
        default:
            return;
    }
}

bool MainWindow::GoToName(const std::string& name) {
    NameFinder finder(engine(), libraryFile_);
    if (std::optional<NamedPlace> p = finder.Find(name)) return GoToPlace(engine(), *p);
    // One message naming it; the library may still know something of it.
    std::string text = EncodeText(TranslatedMessage(NameNotFound(name)));
    std::optional<NamedPlace> best = finder.BestHit(name);
    if (!best) {
        dialogs_->MessageBox(text);
    } else if (dialogs_->MessageWithButton(text, EncodeText(tr("Open the Library's best hit")))) {
        GoToPlace(engine(), *best);
    }
    return false;
}

void MainWindow::FollowRequestItems(const std::vector<std::string>& items) {
    std::string missing = FollowItems(engine(), items);
    if (missing.empty()) return;
    dialogs_->MessageBox(
        EncodeText(TranslatedMessage(ItemNotFound(missing, engine().doc->ShownNode.node))));
}

void MainWindow::Start(const StartRequest& request) {
    sessionOn_ = keepsSession_;
    if (sessionPath_.empty()) sessionPath_ = DefaultSessionPath();
    // Read before the window is placed: the session keeps the window's frame too.
    if (sessionOn_) ReadSession();
    Form_Load();
    show();
    // The program keeps the session: the documents come back, the front one read now and
    // the others when first brought to the front.
    // A second window (--new-window, or one started while another has the socket) starts
    // afresh and leaves the session to the first.
    if (bookmarksPath_.empty()) bookmarksPath_ = DefaultBookmarksPath();
    if (sessionOn_) RestoreSession();
    if (request.kind != StartRequest::Kind::Nothing) OpenInFrontTab(request);
    // A first start is never empty: with nothing opened (no argument, or one that failed
    // and was told) the window shows the Directory.
    if (engine().doc->HistLen == 0 && !DirFiles(engine().infoPath).empty())
        RunCommand([this] { GoDirectory(engine()); });
    // A file read ahead that the open did not take (it failed, or found the manual
    // elsewhere) is not kept.
    DropReadAhead();
    // The update runs in a thread of its own, but reading the index and starting that
    // thread wait until the view has painted, so the first node reaches the screen
    // first; a window that never paints (started minimised) starts it a little later.
    front_->Document().View().onFirstPaint = [this] {
        QTimer::singleShot(250, this, [this] { StartLibraryUpdate(); });
    };
    QTimer::singleShot(3000, this, [this] { StartLibraryUpdate(); });
}

void MainWindow::OpenInFrontTab(const StartRequest& request) {
    if (engine().doc->HistLen == 0 && !front_->kept) {
        OpenRequest(request);
        return;
    }
    // What the command line names comes in a new front tab; when it fails the documents
    // stay as they were.
    DocumentTab* back = front_;
    DocumentTab* tab = AddDocumentBehind();
    SwitchTo(tab);
    OpenRequest(request);
    if (tab->engine().doc->HistLen == 0) {
        SwitchTo(back);
        CloseDocument(tab);
    }
}

void MainWindow::OpenHandedOver(const HandOver& h) {
    // The window comes to the reader, from the taskbar too.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    if (h.args.empty()) return;
    // A file named relative to the folder the other `quillet` ran in.
    std::vector<std::string> args = h.args;
    std::string& first = args.front();
    if (!first.empty() && first[0] != '/' && !h.cwd.empty() && IsRegularFile(h.cwd + "/" + first))
        first = h.cwd + "/" + first;
    StartRequest request = ParseArguments(args, IsRegularFile);
    if (request.kind == StartRequest::Kind::Nothing || request.kind == StartRequest::Kind::Help ||
        request.kind == StartRequest::Kind::Version)
        return;
    OpenInFrontTab(request);
}

void MainWindow::StartLibraryUpdate() {
    if (libraryStarted_) return;
    libraryStarted_ = true;
    LibraryTab().StartIndexing();  // manuals installed or removed since the last run
}

void MainWindow::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    WriteSession();
    // Start-up stopped before reading the settings: read them now, so that writing the
    // store back keeps the stored directory and font.
    if (!settingsRead_) ReadSettings();
    if (!settingsMayWrite_) return;
    if (std::optional<SessionWindow> place = PlaceToKeep()) {
        SetValue(settings_, "position", "top", NumStr(place->top));
        SetValue(settings_, "position", "left", NumStr(place->left));
        SetValue(settings_, "position", "width", NumStr(place->width));
        SetValue(settings_, "position", "height", NumStr(place->height));
    }
    // The window closes either way; the reader learns once that the changes are lost.
    WriteOutcome written = WriteSettingsFile(engine().files, settings_, settingsPath_);
    if (!written)
        dialogs_->MessageBox(EncodeText(
            tr("The settings were not saved. %1.").arg(TranslatedMessage(written.message))));
}

std::optional<SessionWindow> MainWindow::PlaceToKeep() const {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return std::nullopt;
    QRect outer = frameGeometry();
    if (fittedOuter_.isValid() && AboutTheSame(outer, fittedOuter_)) return std::nullopt;
    return SessionWindow{static_cast<int32_t>(ToTwipsX(outer.x())),
                         static_cast<int32_t>(ToTwipsY(outer.y())),
                         static_cast<int32_t>(ToTwipsX(outer.width())),
                         static_cast<int32_t>(ToTwipsY(outer.height()))};
}

void MainWindow::ReadSettings() {
    // A file given by the caller is used as it is; else the usual place, which takes over
    // what earlier builds left elsewhere.
    SettingsPlace place;
    if (settingsPath_.empty()) {
        place = FindSettingsPlace();
        settingsPath_ = place.file;
    } else {
        place.file = settingsPath_;
    }
    SettingsRead r = ReadSettingsFile(place, settings_);
    settingsRead_ = true;
    settingsMayWrite_ = r.mayWrite;
    if (!r.message.empty()) dialogs_->MessageBox(r.message);
    FillRecentMenu();
}

void MainWindow::ApplyFont(const std::string& name, int16_t size) {
    // The whole text takes the font, which also becomes the base font of every node, in
    // every document.
    fontName_ = name;
    fontSize_ = size;
    for (auto& t : tabs_) {
        RichTextView& v = t->Document().View();
        v.SetBaseFont(QString::fromStdString(name), size);
        v.SetSelStart(0);
        t->SetDescFont(QString::fromStdString(name), size);
    }

    SetValue(settings_, "font", "name", name);
    SetValue(settings_, "font", "size", NumStr(size));
}

}  // namespace quillet
