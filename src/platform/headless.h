// Implementations of the platform pieces without a display: the command-line front
// end runs the engine on them, and the engine's tests watch them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs.h"
#include "document_view.h"
#include "file_access.h"
#include "main_surface.h"

namespace quillet {

// A document view that keeps the bytes and, per byte, a colour and an underline flag.
class MemoryDocumentView : public DocumentView {
public:
    void SetText(const std::string& bytes) override;
    const std::string& Text() const override { return text_; }
    void SetCoding(const std::string& coding) override { coding_ = coding; }
    int32_t SelStart() const override { return selStart_; }
    void SetSelStart(int32_t offset) override;
    int32_t SelLength() const override { return selLength_; }
    void SetSelLength(int32_t length) override;
    std::string SelText() const override;
    std::optional<uint32_t> SelColor() const override;
    void SetSelColor(uint32_t bgr) override;
    void SetSelUnderline(bool on) override;
    void SetSelFontName(const std::string& name) override;
    void SetSelFontSize(int16_t points) override;
    void SetRightMargin(int32_t twips) override { rightMargin_ = twips; }
    int32_t Find(const std::string& text, int32_t start, int options) override;
    void SetFocus() override { ++focusCount_; }
    void ScrollToCaret() override { scrolledTo_ = selStart_; }
    TwipRect Geometry() const override { return geometry_; }
    void SetGeometry(const TwipRect& rect) override { geometry_ = rect; }

    // What the tests look at.
    const std::string& Coding() const { return coding_; }
    uint32_t ColorAt(size_t offset) const { return offset < color_.size() ? color_[offset] : 0; }
    bool UnderlineAt(size_t offset) const {
        return offset < underline_.size() && underline_[offset];
    }
    // Called after every SetSelColor with the range it coloured (offset, length, colour).
    std::function<void(int32_t, int32_t, uint32_t)> onColor;
    std::string fontName = "Courier New";
    int16_t fontSize = 10;
    int32_t rightMargin_ = 0;
    int focusCount_ = 0;
    int32_t scrolledTo_ = -1;

private:
    std::string text_;
    std::string coding_;
    std::vector<uint32_t> color_;
    std::vector<bool> underline_;
    int32_t selStart_ = 0;
    int32_t selLength_ = 0;
    TwipRect geometry_;
};

// Files held in memory, by full name (gzip data is decompressed as on disk).
class MemoryFileSystem : public FileSystem {
public:
    ReadOutcome ReadWhole(const std::string& name, std::string& out) override;
    std::optional<std::string> ModifiedText(const std::string& path) override;
    bool WriteReplacing(const std::string& path, const std::string& data) override;
    std::map<std::string, std::string> files;
};

// Message boxes collected in order; an optional sink sees each one as it is shown.
class RecordingDialogs : public Dialogs {
public:
    void MessageBox(const std::string& text) override;
    std::string InputBox(const std::string& prompt, const std::string& defaultText) override;

    std::vector<std::string> messages;
    std::vector<std::string> prompts;
    std::vector<std::string> answers;  // answers given to InputBox, first to last
    std::function<void(const std::string&)> sink;
};

// A main window without a window: records what the engine writes.
class HeadlessSurface : public MainSurface {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    void SetBusy(bool on) override {
        busy = on;
        if (on) ++busyCount;
    }
    void PlaceBlind(const TwipRect& rect) override { blindRect = rect; }
    void SetBlindVisible(bool visible) override { blindVisible = visible; }
    void RaiseBlind() override { ++blindRaised; }
    void SetFileNameCaption(const std::string& text) override { fileNameCaption = text; }
    void SetLastCaption(const std::string& text) override { lastCaption = text; }
    void SetDescText(const std::string& text) override { descText = text; }
    int SelectedTab() const override { return selectedTab; }
    void SetMenuEnabled(const std::string& item, bool enabled) override {
        menuEnabled[item] = enabled;
    }
    void SetButtonEnabled(int index, bool enabled) override { buttonEnabled[index] = enabled; }
    void PopupEditMenu(int32_t x, int32_t y) override {
        popupX = x;
        popupY = y;
        ++popups;
    }
    int32_t DocumentPageLeft() const override { return 100; }
    int32_t DocumentPageTop() const override { return 1215; }

    std::string caption = "Quillet";
    bool busy = false;
    int busyCount = 0;
    TwipRect blindRect;
    bool blindVisible = false;
    int blindRaised = 0;
    std::string fileNameCaption = "No file loaded";
    std::string lastCaption = "-";
    std::string descText;
    int selectedTab = 1;
    std::map<std::string, bool> menuEnabled;
    std::map<int, bool> buttonEnabled;
    int32_t popupX = 0, popupY = 0;
    int popups = 0;
};

}  // namespace quillet
