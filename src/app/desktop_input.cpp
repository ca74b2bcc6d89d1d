// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_input.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace quillet {

DesktopInput::DesktopInput(QWidget* window, Hands hands)
    : QObject(window), window_(window), hands_(std::move(hands)) {
    window_->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

DesktopInput::~DesktopInput() { qApp->removeEventFilter(this); }

std::string DesktopInput::DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::string();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        QFileInfo info(url.toLocalFile());
        // A link opens the file it names, where a split document's sub-files lie.
        if (info.isFile()) return QFile::encodeName(info.canonicalFilePath()).toStdString();
    }
    return std::string();
}

bool DesktopInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop &&
        type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    if (type == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const auto& hand = me->button() == Qt::BackButton      ? hands_.back
                           : me->button() == Qt::ForwardButton ? hands_.forward
                                                               : std::function<void()>();
        if (!hand) return false;
        hand();
        return true;
    }
    auto* de = static_cast<QDropEvent*>(event);
    std::string path = DroppedFile(de->mimeData());
    if (path.empty()) return false;  // not ours: the widget decides
    de->setDropAction(Qt::CopyAction);
    de->accept();
    if (type == QEvent::Drop) {
        // Opened once the drag's own event is over: a message box the open shows would
        // otherwise run inside the source's drag loop.
        QMetaObject::invokeMethod(
            this, [this, path] { hands_.open(path); }, Qt::QueuedConnection);
    }
    return true;
}

}  // namespace quillet
