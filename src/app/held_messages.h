// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes held back while the window opens what it was asked to open, so that a
// failure that makes the engine speak twice ("Invalid file format.", then the node it
// could not find) is told once, naming what failed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/translated_message.h"

namespace quillet {

class HeldMessages : public Dialogs {
  public:
    explicit HeldMessages(Dialogs& to) : to_(to) {}
    void MessageBox(const std::string& text) override {
        if (holding_) {
            held_.push_back(text);
        } else {
            to_.MessageBox(text);
        }
    }
    // The engine's messages are held and told in the reader's language.
    void Tell(const Message& m) override { MessageBox(EncodeText(TranslatedMessage(m))); }
    std::string InputBox(const std::string& prompt, const std::string& defaultText) override {
        return to_.InputBox(prompt, defaultText);
    }
    void Hold() { holding_ = true; }
    // Stops holding; the messages held, in order.
    std::vector<std::string> Release() {
        holding_ = false;
        return std::exchange(held_, {});
    }

  private:
    Dialogs& to_;
    bool holding_ = false;
    std::vector<std::string> held_;
};

}  // namespace quillet
