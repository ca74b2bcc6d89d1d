// SPDX-License-Identifier: GPL-3.0-or-later
// The window's session: the documents kept on quit and a few seconds after every move,
// and given back at the next start.
#include <QCoreApplication>
#include <QStatusBar>
#include <QTimer>

#include "app/main_window.h"
#include "app/session.h"
#include "nav/history.h"
#include "platform/file_access.h"

namespace quillet {

namespace {
// How long after a move the session is written: a crash loses at most that.
constexpr int kSessionDelayMs = 2000;
}  // namespace

void MainWindow::ScheduleSessionWrite() {
    if (!sessionOn_) return;
    if (!sessionTimer_) {
        sessionTimer_ = new QTimer(this);
        sessionTimer_->setSingleShot(true);
        sessionTimer_->setInterval(kSessionDelayMs);
        connect(sessionTimer_, &QTimer::timeout, this, [this] { WriteSession(); });
    }
    if (!sessionTimer_->isActive()) sessionTimer_->start();
}

void MainWindow::WriteSession() {
    if (!sessionOn_) return;
    if (sessionTimer_) sessionTimer_->stop();
    Session s;
    for (auto& t : tabs_) {
        std::optional<SessionTab> kept = t->kept ? t->kept : CaptureTab(*t, *files_);
        if (!kept) continue;
        if (t.get() == front_) s.front = static_cast<int>(s.tabs.size());
        s.tabs.push_back(std::move(*kept));
    }
    // Minimised, maximised or forced onto this screen, the window keeps its last own place.
    if (std::optional<SessionWindow> place = PlaceToKeep()) keptPlace_ = place;
    s.window = keptPlace_;
    WriteSessionFile(*files_, sessionPath_, s);
}

void MainWindow::ReadSession() {
    Session s;
    sessionDamaged_ = false;
    switch (ReadSessionFile(sessionPath_, s)) {
        case SessionRead::Read:
            session_ = std::move(s);
            break;
        case SessionRead::Damaged:
            sessionDamaged_ = true;
            break;
        case SessionRead::None:
            break;
    }
}

void MainWindow::RestoreSession() {
    if (sessionDamaged_) {
        StatusMessage(tr("The session was damaged and is kept as %1.damaged.")
                          .arg(QString::fromStdString(sessionPath_)));
        return;
    }
    if (!session_) return;
    Session s = std::move(*session_);
    session_.reset();
    QStringList dropped;
    DocumentTab* front = nullptr;
    for (size_t i = 0; i < s.tabs.size(); ++i) {
        SessionTab& kept = s.tabs[i];
        std::string why = CheckTab(kept, *files_);
        if (!why.empty()) {
            dropped << QString::fromStdString(kept.file) + " (" +
                           QCoreApplication::translate("quillet::Session", why.c_str()) + ")";
            continue;
        }
        DocumentTab* tab = nullptr;
        if (tabs_.size() == 1 && !tabs_[0]->kept && tabs_[0]->engine().doc->HistLen == 0) {
            tab = tabs_[0].get();
        } else {
            tab = AddDocument(tabs_.size());
            PrepareDocument(tab);
        }
        tab->SetTabText(Shown(kept.node).replace(QLatin1Char('&'), QLatin1String("&&")));
        tab->kept = std::move(kept);
        if (static_cast<int>(i) == s.front || !front) front = tab;
    }
    UpdateDocumentTabs();
    if (!dropped.isEmpty()) StatusMessage(tr("Not restored: %1.").arg(dropped.join(", ")));
    if (!front) return;
    if (front == front_) {
        RestoreKept(front);
        ShowFrontState();
    } else {
        SwitchTo(front);
    }
}

void MainWindow::RestoreKept(DocumentTab* tab) {
    SessionTab kept = std::move(*tab->kept);
    tab->kept.reset();
    // A kept node that no longer opens leaves its document at the Directory, told in the
    // status bar rather than in a message box per document.
    messages_->Hold();
    bool ok = false;
    RunCommand([&] { ok = RestoreTab(*tab, kept); });
    if (!ok) RunCommand([&] { GoDirectory(tab->engine()); });
    messages_->Release();
    if (!ok)
        StatusMessage(
            tr("Not restored: %1 in %2.").arg(Shown(kept.node), QString::fromStdString(kept.file)));
    if (tab == front_) BringToFront(frontFrame_);
}

}  // namespace quillet
