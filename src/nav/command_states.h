// Switching each navigation command's menu item and toolbar button as a pair.
#pragma once

#include "core/engine.h"

namespace quillet {

class MainSurface;

// Toolbar button numbers, in toolbar order (4 is the separator).
enum ToolbarButton { kButtonBack = 1, kButtonForward = 2, kButtonDirectory = 3, kButtonSep1 = 4,
                     kButtonPrevious = 5, kButtonNext = 6, kButtonUp = 7 };

class CommandStateOps : public CommandStates {
public:
    explicit CommandStateOps(MainSurface& surface) : surface_(surface) {}
    void SetBack(int16_t stat) override;
    void SetForward(int16_t stat) override;
    void SetDir(int16_t stat) override;
    void SetPrevious(int16_t stat) override;
    void SetNext(int16_t stat) override;
    void SetUp(int16_t stat) override;

private:
    void Set(const char* item, int button, int16_t stat);
    MainSurface& surface_;
};

}  // namespace quillet
