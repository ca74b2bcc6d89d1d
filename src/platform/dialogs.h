// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, input boxes and the common dialogs, as the engine asks for them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/message.h"

namespace quillet {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A message box with an OK button; the title is the application's name.
    virtual void MessageBox(const std::string& text) = 0;
    // The engine's messages: a message box with the message's text, in English unless the
    // front end translates it.
    virtual void Tell(const Message& m) { MessageBox(MessageText(m)); }
    // One prompt, one default answer, OK and Cancel; Cancel answers with "".
    virtual std::string InputBox(const std::string& prompt, const std::string& defaultText) = 0;
    // A message box with OK and one more button; true when that button was pressed.
    virtual bool MessageWithButton(const std::string& text, const std::string& button) {
        (void)button;
        MessageBox(text);
        return false;
    }
};

// A filter as description and pattern pairs: "Info Files (*.inf)|*.inf|All files|*.*".
std::vector<std::pair<std::string, std::string>> ParseFilter(const std::string& filter);

struct FontChoice {
    std::string name;
    double size = 0;  // points; may have a fraction
};

// The common-dialog control: a failed or cancelled dialog returns false and reads nothing back.
class CommonDialog {
  public:
    virtual ~CommonDialog() = default;
    virtual bool ShowOpen(const std::string& initDir, const std::string& filter,
                          std::string& fileName) = 0;
    // `font` comes in as the font to open the dialog at (no name: the dialog's own
    // choice) and goes out as the font chosen.
    virtual bool ShowFont(FontChoice& font) = 0;
};

// The desktop's own programs: a web address opens in the browser, a "mailto:" address in
// the mail program.
class Desktop {
  public:
    virtual ~Desktop() = default;
    virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace quillet
