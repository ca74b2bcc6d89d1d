// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, input boxes and the common dialogs on Qt.
#pragma once

#include <QWidget>

#include "platform/dialogs.h"

namespace quillet {

class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void MessageBox(const std::string& text) override;
    void Tell(const Message& m) override;
    std::string InputBox(const std::string& prompt, const std::string& defaultText) override;
    bool MessageWithButton(const std::string& text, const std::string& button) override;

  private:
    QWidget* parent_;
};

class QtCommonDialog : public CommonDialog {
  public:
    explicit QtCommonDialog(QWidget* parent = nullptr) : parent_(parent) {}
    bool ShowOpen(const std::string& initDir, const std::string& filter,
                  std::string& fileName) override;
    bool ShowFont(FontChoice& font) override;

  private:
    QWidget* parent_;
};

class QtDesktop : public Desktop {
  public:
    void OpenAddress(const std::string& address) override;
};

// The description-and-pattern list as Qt's filter text ("*.*" matches every name here).
QString QtFilter(const std::string& filter);

}  // namespace quillet
