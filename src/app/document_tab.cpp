// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/document_tab.h"

#include <QEventLoop>
#include <QWidget>
#include <thread>
#include <utility>

#include "app/pages/contents_page.h"
#include "app/pages/details_page.h"
#include "app/pages/document_page.h"
#include "app/pages/find_page.h"
#include "app/pages/index_page.h"
#include "app/place.h"
#include "core/info_loader.h"
#include "platform/main_surface.h"
#include "platform/qt/plain_text.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"

namespace quillet {

// What the engine tells its document, and the enabling operations of its commands.
class DocumentTab::EngineLink : public MainSurface, public CommandStates {
  public:
    EngineLink(DocumentTab& t, Desktop& desktop) : t_(t), desktop_(desktop) {}

    void LoadingStarted() override {
        t_.document_->HideBox();
        t_.SetBusy(true);
    }
    void LoadingEnded() override {
        t_.document_->ShowBox();
        t_.SetBusy(false);
    }
    // The work runs on a thread of its own while this one goes on drawing the window; the
    // reader's input waits, as the engine is in the middle of a jump (the formatter's time
    // is bounded).
    void RunFormatting(const std::function<void(const std::atomic<bool>&)>& work) override {
        t_.formatting_ = true;
        t_.cancelFormatting_ = false;
        emit t_.formatting(true);
        QEventLoop loop;
        std::thread worker([&] {
            work(t_.cancelFormatting_);
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        t_.formatting_ = false;
        emit t_.formatting(false);
    }
    void DocumentCleared() override {
        if (t_.find_) t_.find_->ClearFind(t_.shown_ == 4);
        t_.lookup = IndexLookup();
    }
    void FileLoaded() override {
        // The page showing is rebuilt at once; the others when next selected.
        if (t_.shown_ == 2) t_.Contents().GenTree();
        if (t_.shown_ == 3) t_.Index().GenIndex();
    }
    void NodeShown(const std::string& name) override {
        t_.title_ = PlainTitle("Quillet - " + t_.Shown(name));
        // A tab's "&" would be an access key.
        t_.tabText_ = t_.Shown(name).replace(QLatin1Char('&'), QLatin1String("&&"));
        // The view takes the node's name: a screen reader says it when the node changes.
        t_.document_->View().setAccessibleName(t_.Shown(name));
        emit t_.titleChanged();
        // The reader goes on reading where the node is shown.
        if (t_.shown_ == 0) t_.document_->View().SetFocus();
    }
    void ShowFileDetails(const std::string& path, const std::string& modified) override {
        t_.ShowFileDetails(DecodeText(path), DecodeText(modified));
    }
    void ShowPreamble(const std::string& text) override { t_.ShowPreamble(t_.Shown(text)); }
    void OpenAddress(const std::string& address) override { desktop_.OpenAddress(address); }

    void SetBack(bool on) override { Enable(Command::Back, on); }
    void SetForward(bool on) override { Enable(Command::Forward, on); }
    void SetDir(bool on) override { Enable(Command::Directory, on); }
    void SetPrevious(bool on) override { Enable(Command::Previous, on); }
    void SetNext(bool on) override { Enable(Command::Next, on); }
    void SetUp(bool on) override { Enable(Command::Up, on); }

  private:
    void Enable(Command c, bool on) {
        t_.on_[CommandIndex(c)] = on;
        emit t_.commandStateChanged(c, on);
    }
    DocumentTab& t_;
    Desktop& desktop_;
};

DocumentTab::DocumentTab(QWidget* pageParent, FileSystem& files, Dialogs& dialogs, Desktop& desktop,
                         std::vector<std::string> infoPath)
    : parent_(pageParent) {
    document_ = new DocumentPage(pageParent, *this);
    pages_[0] = document_;
    document_->setObjectName("Frame0");
    document_->setAutoFillBackground(true);
    on_[CommandIndex(Command::Directory)] = true;
    link_ = std::make_unique<EngineLink>(*this, desktop);
    engine_ = std::make_unique<Engine>(files, dialogs, *link_, document_->View(), *link_);
    engine_->infoPath = std::move(infoPath);
    // A split document shows its node after reading the sub-file holding it; the rest is
    // read in the background and entered here, on the window's thread, once it is read.
    engine_->subFilesOnDemand = true;
    engine_->restReadInBackground = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                FinishLoadWhenRead(*engine_);
                emit textsChanged();
            },
            Qt::QueuedConnection);
    };
    engine_->sources.push_back(&manPages_);
}

DocumentTab::~DocumentTab() {
    engine_.reset();
    for (QWidget* p : pages_) delete p;
}

QWidget* DocumentTab::EnsurePage(int frame) {
    const size_t i = static_cast<size_t>(frame);
    if (pages_[i]) return pages_[i];
    switch (frame) {
        case 1:
            pages_[i] = details_ = new DetailsPage(parent_);
            if (detailsShown_.told)
                details_->ShowFileDetails(detailsShown_.path, detailsShown_.modified);
            details_->ShowPreamble(detailsShown_.preamble);
            if (!detailsShown_.fontFamily.isEmpty())
                details_->SetDescFont(detailsShown_.fontFamily, detailsShown_.fontPoints);
            detailsShown_ = DetailsShown();  // from now on the page keeps its own
            break;
        case 2:
            pages_[i] = contents_ = new ContentsPage(parent_, *this);
            break;
        case 3:
            pages_[i] = index_ = new IndexPage(parent_, *this);
            index_->readEntries = [this]() -> const std::vector<IndexItem>& {
                if (!lookup.read) {
                    SetBusy(true);
                    lookup.entries = ReadIndexEntries(*engine_);
                    lookup.read = true;
                    SetBusy(false);
                }
                return lookup.entries;
            };
            if (onIndexBuilt) onIndexBuilt(*index_);
            break;
        case 4:
            pages_[i] = find_ = new FindPage(parent_, *this);
            break;
        default:
            return pages_[i];
    }
    QWidget* page = pages_[i];
    page->setObjectName(QString("Frame%1").arg(frame));
    page->setAutoFillBackground(true);
    Place(layout_);
    page->setVisible(shown_ == frame);
    return page;
}

DetailsPage& DocumentTab::Details() {
    EnsurePage(1);
    return *details_;
}
ContentsPage& DocumentTab::Contents() {
    EnsurePage(2);
    return *contents_;
}
IndexPage& DocumentTab::Index() {
    EnsurePage(3);
    return *index_;
}
FindPage& DocumentTab::Find() {
    EnsurePage(4);
    return *find_;
}

void DocumentTab::Place(const MainLayout& l) {
    layout_ = l;
    for (QWidget* p : pages_) {
        if (p) quillet::Place(p, l.frame);
    }
    document_->Place(l);
    if (details_) details_->Place(l);
    if (contents_) contents_->Place(l);
    if (index_) index_->Place(l);
    if (find_) find_->Place(l);
}

void DocumentTab::ShowPages(int frame) {
    shown_ = frame;
    // The front page is shown before the others go, so that the focus never falls
    // through to a widget outside the pages.
    if (frame >= 0 && pages_[static_cast<size_t>(frame)]) {
        pages_[static_cast<size_t>(frame)]->show();
        pages_[static_cast<size_t>(frame)]->raise();
    }
    for (int i = 0; i < kDocumentPages; ++i) {
        QWidget* p = pages_[static_cast<size_t>(i)];
        if (p && i != frame) p->hide();
    }
    if (frame == 0 && pendingTop_ >= 0) {
        RichTextView& v = document_->View();
        v.Flush();
        v.ScrollToTop(std::exchange(pendingTop_, -1));
    }
}

void DocumentTab::PageSelected(int n) {
    if (n == 3 && !engine_->doc->TreeBuilt) contents_->GenTree();
    if (n == 3) contents_->FollowShownNode();
    if (n == 4 && !engine_->doc->IndexBuilt) index_->GenIndex();
    if (find_) find_->SetShowing(n == 5);
    if (details_) details_->SetShowing(n == 2);
}

// Until the Details page is built, what it would show is kept for it.
void DocumentTab::ShowFileDetails(const QString& path, const QString& modified) {
    if (details_) {
        details_->ShowFileDetails(path, modified);
        return;
    }
    detailsShown_.path = path;
    detailsShown_.modified = modified;
    detailsShown_.told = true;
}
void DocumentTab::ShowPreamble(const QString& text) {
    if (details_) {
        details_->ShowPreamble(text);
        return;
    }
    detailsShown_.preamble = text;
}
void DocumentTab::SetDescFont(const QString& family, int points) {
    if (details_) {
        details_->SetDescFont(family, points);
        return;
    }
    detailsShown_.fontFamily = family;
    detailsShown_.fontPoints = points;
}

bool DocumentTab::CanRun(Command c) const { return on_[CommandIndex(c)]; }

void DocumentTab::DropDocument() {
    // What the command built is let go first, so that the rest has room. The tables may
    // be half rebuilt, so the document goes as a whole; the current directory stays. The
    // record is emptied in place: the Preferences dialog holds on to it.
    {
        auto fresh = std::make_unique<DocumentState>();
        fresh->CurDir = engine_->doc->CurDir;
        fresh->CacheCount = -1;
        *engine_->doc = std::move(*fresh);
    }
    document_->View().Show(std::string(), ShownText());
    lookup = IndexLookup();
    if (contents_) contents_->Clear();
    if (index_) index_->Clear();
    if (find_) find_->ClearFind(shown_ == 4);
    ShowFileDetails(QString(), QString());
    ShowPreamble(QString());
    for (Command c :
         {Command::Back, Command::Forward, Command::Previous, Command::Next, Command::Up}) {
        on_[CommandIndex(c)] = false;
    }
    title_ = tabText_ = "Quillet";
    document_->ShowBox();
}

void DocumentTab::OutOfMemory() {
    DropDocument();
    emit outOfMemory();
}

}  // namespace quillet
