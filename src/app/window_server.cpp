// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_server.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "core/line_values.h"

namespace quillet {

namespace {
const char kHeader[] = "Quillet window 1";
const char kTaken[] = "taken\n";
constexpr int kWaitMs = 1000;
}  // namespace

std::string FormatHandOver(const HandOver& h) {
    std::string out = std::string(kHeader) + "\ncwd " + EscapeValue(h.cwd) + "\n";
    for (const std::string& a : h.args) out += "arg " + EscapeValue(a) + "\n";
    return out + "end\n";
}

std::optional<HandOver> ParseHandOver(const std::string& text) {
    if (text.size() > kHandOverLimit) return std::nullopt;
    HandOver h;
    bool ended = false;
    bool read =
        ForEachKeyValue(text, kHeader, [&](const std::string& key, const std::string& value) {
            if (ended) return false;  // "end" is the last line
            if (key == "end") {
                ended = true;
            } else if (key == "cwd") {
                h.cwd = value;
            } else if (key == "arg") {
                if (h.args.size() >= kHandOverArgLimit) return false;
                h.args.push_back(value);
            }
            return true;
        });
    if (!read || !ended) return std::nullopt;  // damaged, or no "end" yet
    return h;
}

QString WindowSocketName() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return QString::fromLocal8Bit(runtime) + "/quillet.socket";
    return QDir::tempPath() + QString("/quillet-%1.socket").arg(getuid());
}

bool HandToRunningWindow(const HandOver& h, const QString& socket) {
    QLocalSocket s;
    s.connectToServer(socket);
    if (!s.waitForConnected(kWaitMs)) return false;
    std::string text = FormatHandOver(h);
    s.write(text.data(), static_cast<qint64>(text.size()));
    if (!s.waitForBytesWritten(kWaitMs)) return false;
    // The window answers once it has the whole message, before it opens anything.
    QByteArray answer;
    while (!answer.contains('\n') && s.waitForReadyRead(kWaitMs)) answer += s.readAll();
    return answer == kTaken;
}

WindowServer::WindowServer(QObject* parent, const QString& socket)
    : QObject(parent), socket_(socket), server_(new QLocalServer(this)) {
    // Only the user may connect, wherever the socket is.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            auto held = std::make_shared<QByteArray>();
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s, held] { Read(s, *held); });
            // A client that never finishes its message is let go.
            QTimer::singleShot(5000, s, [s] { s->abort(); });
        }
    });
}

bool WindowServer::Listen() {
    if (server_->listen(socket_)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    // In use: by a window that answers, or left by one that ended.
    QLocalSocket probe;
    probe.connectToServer(socket_);
    if (probe.waitForConnected(kWaitMs)) return false;
    QLocalServer::removeServer(socket_);
    return server_->listen(socket_);
}

void WindowServer::Read(QLocalSocket* s, QByteArray& held) {
    held += s->readAll();
    if (static_cast<size_t>(held.size()) > kHandOverLimit) {
        s->abort();
        return;
    }
    std::optional<HandOver> h = ParseHandOver(held.toStdString());
    if (!h) return;  // more to come, or not a message of ours: let go at the time limit
    held.clear();
    s->write(kTaken);
    s->flush();
    s->disconnectFromServer();
    emit handedOver(*h);
}

}  // namespace quillet
