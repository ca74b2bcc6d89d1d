// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user: the first `quillet` listens on a local socket of the user's own,
// and a later one hands it its arguments (with the folder they were given in) instead of
// opening a window of its own. The message is text lines:
//
//   Quillet window 1
//   cwd /home/me/docs            the folder relative paths are taken from
//   arg info:sed                 each argument, in order (none: only raise the window)
//   end
//
// A value holds "\\" for a backslash and "\n" for a line feed.
#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

class QByteArray;
class QLocalServer;
class QLocalSocket;

namespace quillet {

struct HandOver {
    std::string cwd;
    std::vector<std::string> args;
    bool operator==(const HandOver& o) const { return cwd == o.cwd && args == o.args; }
};

// The most a message may hold, and the most arguments in it.
constexpr size_t kHandOverLimit = 1u << 20;
constexpr size_t kHandOverArgLimit = 1000;

std::string FormatHandOver(const HandOver& h);
// Nothing for a message not complete (yet) or not one of these.
std::optional<HandOver> ParseHandOver(const std::string& text);

// `$XDG_RUNTIME_DIR/quillet.socket` (a folder only the user may enter), else one named
// with the user's id in the temporary folder.
QString WindowSocketName();

// Gives the arguments to the window that owns the socket; true when it took them (the
// caller then exits). False when no window listens there (a stale socket included) or
// none answered within a second.
bool HandToRunningWindow(const HandOver& h, const QString& socket = WindowSocketName());

class WindowServer : public QObject {
    Q_OBJECT
  public:
    explicit WindowServer(QObject* parent, const QString& socket = WindowSocketName());
    // Listens on the socket, taking over one that a window which ended left behind; false
    // when a running window has it.
    bool Listen();

  signals:
    void handedOver(const quillet::HandOver& h);

  private:
    void Read(QLocalSocket* s, QByteArray& held);
    QString socket_;
    QLocalServer* server_ = nullptr;
};

}  // namespace quillet
