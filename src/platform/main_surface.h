// The parts of the main window that the engine writes to directly.
#pragma once

#include <cstdint>
#include <string>

#include "document_view.h"

namespace quillet {

class MainSurface {
public:
    virtual ~MainSurface() = default;
    virtual void SetCaption(const std::string& text) = 0;
    // The hourglass pointer on (true) or back to the default (false).
    virtual void SetBusy(bool busy) = 0;
    // The "Loading..." box over the document view.
    virtual void PlaceBlind(const TwipRect& rect) = 0;
    virtual void SetBlindVisible(bool visible) = 0;
    virtual void RaiseBlind() = 0;
    // Details page.
    virtual void SetFileNameCaption(const std::string& text) = 0;
    virtual void SetLastCaption(const std::string& text) = 0;
    virtual void SetDescText(const std::string& text) = 0;
    // Selected tab of TabBar, 1 to 5.
    virtual int SelectedTab() const = 0;
    // Enabled state of a menu item (by its name, "mnuBack") and of a toolbar button (1-based).
    virtual void SetMenuEnabled(const std::string& item, bool enabled) = 0;
    virtual void SetButtonEnabled(int index, bool enabled) = 0;
    // Pops up the Edit menu at a point of the main window, in twips.
    virtual void PopupEditMenu(int32_t x, int32_t y) = 0;
    // Left and top of the document page container, in twips.
    virtual int32_t DocumentPageLeft() const = 0;
    virtual int32_t DocumentPageTop() const = 0;
};

}  // namespace quillet
