// Start-up and shutdown of the main window, the settings file and the display font.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <cmath>
#include <new>

#include "app/main_window.h"
#include "app/pages/details_page.h"
#include "app/pages/document_page.h"
#include "lib/string_helpers.h"
#include "platform/file_access.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/twips.h"

namespace quillet {

namespace {

// The settings file: beside the program, or in the user's configuration directory when
// the program's directory cannot be written (a system-wide install).
std::string DefaultSettingsPath() {
    std::string beside = AppDir + "quillet.ini";
    if (DirectoryWritable(AppDir)) return beside;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) return beside;
    QDir().mkpath(dir);
    QByteArray d = QDir(dir).absolutePath().toLocal8Bit();
    return std::string(d.constData(), static_cast<size_t>(d.size())) + "/quillet.ini";
}

// A stored number as an int, whatever its size (an out-of-range cast is undefined).
int StoredInt(const std::string& text) {
    double v = ReadNumber(text);
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

// A settings file too large to hold once parsed gives the defaults, as an unreadable one.
void ReadSettings(FileSystem& fs, const std::string& path, IniFile& out) {
    try {
        ReadIni(fs, path, out);
    } catch (const std::bad_alloc&) {
        out.Clear();
    }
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

    if (settingsPath_.empty()) settingsPath_ = DefaultSettingsPath();
    ReadSettings(engine_->files, settingsPath_, settings_);
    settingsRead_ = true;

    QRect screen = VirtualDesktop();
    int screenW = ToTwipsX(screen.width());
    int screenH = ToTwipsY(screen.height());
    int top, left, width, height;
    if (!GetValue(settings_, "position", "left").empty()) {
        top = StoredInt(GetValue(settings_, "position", "top"));
        left = StoredInt(GetValue(settings_, "position", "left"));
        height = StoredInt(GetValue(settings_, "position", "height"));
        width = StoredInt(GetValue(settings_, "position", "width"));
        // Sizes the screen cannot hold shrink to it; a window left wholly off the
        // desktop comes back to its centre.
        width = std::clamp(width, kMinOuterWidth, std::max(kMinOuterWidth, screenW));
        height = std::clamp(height, kMinOuterHeight, std::max(kMinOuterHeight, screenH));
        QRect wanted(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
        QRect seen = wanted.intersected(screen);
        if (seen.width() < 40 || seen.height() < 20) {
            top = screenH / 2 - height / 2;
            left = screenW / 2 - width / 2;
        }
    } else {
        width = kDesignWidth;
        height = kDesignHeight;
        top = static_cast<int>(screenH / 2.0 - height / 2.0);
        left = static_cast<int>(screenW / 2.0 - width / 2.0);
    }
    move(ToPixelsX(left), ToPixelsY(top));
    resize(ToPixelsX(width), ToPixelsY(height));
    desiredOuter_ = QSize(ToPixelsX(width), ToPixelsY(height));

    SetCurDir(*engine_->doc, GetValue(settings_, "files", "start_dir"));

    std::string fontName = GetValue(settings_, "font", "name");
    if (!fontName.empty()) {
        int16_t size = RoundHalfEven(ReadNumber(GetValue(settings_, "font", "size")));
        // A missing, zero or absurd size gives the view's design size.
        if (size < 1 || size > 400) size = 10;
        ApplyFont(fontName, size);
    }
    engine_->doc->CacheCount = -1;
}

void MainWindow::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (settingsPath_.empty()) settingsPath_ = DefaultSettingsPath();
    // Start-up stopped before reading the settings: read them now, so that writing the
    // store back keeps the stored directory and font.
    if (!settingsRead_) {
        ReadSettings(engine_->files, settingsPath_, settings_);
        settingsRead_ = true;
    }
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        QRect outer = frameGeometry();
        SetValue(settings_, "position", "top", NumStr(static_cast<int32_t>(ToTwipsY(outer.y()))));
        SetValue(settings_, "position", "left", NumStr(static_cast<int32_t>(ToTwipsX(outer.x()))));
        SetValue(settings_, "position", "width", NumStr(static_cast<int32_t>(ToTwipsX(outer.width()))));
        SetValue(settings_, "position", "height", NumStr(static_cast<int32_t>(ToTwipsY(outer.height()))));
    }
    // The window closes either way; the reader learns once that the changes are lost.
    WriteOutcome written;
    try {
        written = WriteIni(engine_->files, settings_, settingsPath_);
    } catch (const std::bad_alloc&) {
        written.reason = "Cannot write " + settingsPath_ + ": out of memory";
    }
    if (!written) dialogs_->MessageBox("The settings were not saved. " + written.reason + ".");
}

void MainWindow::ApplyFont(const std::string& name, int16_t size) {
    // The whole text takes the font, which also becomes the base font of every node.
    RichTextView& v = document_->View();
    v.SetBaseFont(QString::fromStdString(name), size);
    v.SetSelStart(0);
    details_->SetDescFont(QString::fromStdString(name), size);

    SetValue(settings_, "font", "name", name);
    SetValue(settings_, "font", "size", NumStr(size));
}

}  // namespace quillet
