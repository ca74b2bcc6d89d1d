/*
 * Six setters each bind one menu item name to one toolbar button number and pass both to Set,
 * which applies the same state to the two through the main surface.
 */
#include "nav/command_states.h"

#include "platform/main_surface.h"

namespace quillet {

void CommandStateOps::Set(const char* item, int button, int16_t stat) {
    // Any nonzero stat enables; only 0 disables.
    surface_.SetMenuEnabled(item, stat != 0);
    surface_.SetButtonEnabled(button, stat != 0);
}

void CommandStateOps::SetBack(int16_t stat) { Set("mnuBack", kButtonBack, stat); }
void CommandStateOps::SetForward(int16_t stat) { Set("mnuForward", kButtonForward, stat); }
void CommandStateOps::SetDir(int16_t stat) { Set("mnuDirNode", kButtonDirectory, stat); }
void CommandStateOps::SetPrevious(int16_t stat) { Set("mnuPrevious", kButtonPrevious, stat); }
void CommandStateOps::SetNext(int16_t stat) { Set("mnuNext", kButtonNext, stat); }
void CommandStateOps::SetUp(int16_t stat) { Set("mnuUp", kButtonUp, stat); }

}  // namespace quillet
