// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/incremental_search.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "app/document_tab.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "app/search_commands.h"
#include "core/node_jump.h"
#include "nav/reading_order.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/text_codec.h"

namespace quillet {

namespace {

bool IsModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

bool Control(const QKeyEvent* k, int key) {
    return k->key() == key && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// A key that goes into the text searched for: a character typed without Ctrl or Alt.
bool Typed(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = k->text();
    return !t.isEmpty() && t[0].isPrint();
}

// The keys the search keeps while it runs; any other ends it and then does its own work.
bool SearchKey(const QKeyEvent* k) {
    int key = k->key();
    bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return Typed(k) || Control(k, Qt::Key_S) || Control(k, Qt::Key_R) || Control(k, Qt::Key_G) ||
           (plain && (key == Qt::Key_Backspace || key == Qt::Key_Escape || key == Qt::Key_Return ||
                      key == Qt::Key_Enter));
}

}  // namespace

IncrementalSearch::IncrementalSearch(MainWindow& window, SearchCommands& commands)
    : w_(window), commands_(commands) {}

IncrementalSearch::~IncrementalSearch() = default;

void IncrementalSearch::Start(bool forward) {
    if (Active()) {
        Again(forward);
        return;
    }
    DocumentTab& tab = w_.Front();
    RichTextView& v = tab.Document().View();
    const DocumentState& d = *tab.engine().doc;
    if (d.NodeText.empty()) return;
    view_ = &v;
    tab_ = &tab;
    originNode_ = d.ShownNode;
    originTop_ = v.TopOffset();
    originStart_ = v.SelStart();
    originLength_ = v.SelLength();
    originScroll_ = v.verticalScrollBar()->value();
    originWidth_ = v.viewport()->width();
    originPart_ = v.PartStart();
    regex_ = commands_.Regex();
    matcher_.reset();
    Step first;
    first.forward = forward;
    first.hit = DocumentHit{true, ShownSlot(d), TextMatch{originStart_, originLength_}};
    steps_ = {first};
    // A view that goes away while searched ends the search with nothing to restore.
    connect(&v, &QObject::destroyed, this, [this, at = &v] {
        if (view_ != at) return;
        view_ = nullptr;
        steps_.clear();
    });
    nodeShown_ = connect(&tab, &DocumentTab::titleChanged, this, [this] {
        if (!moving_) Abandon();
    });
    // Installed last, the filter sees the view's keys before the reading keys do.
    v.installEventFilter(this);
    v.viewport()->installEventFilter(this);
    v.SetFocus();
    w_.statusBar()->showMessage(Prompt());
}

QString IncrementalSearch::Prompt() const {
    if (steps_.empty()) return QString();
    const Step& s = Top();
    // Whole sentences, so that a translation can order the words its own way.
    QString p;
    if (s.forward) {
        p = regex_ ? (s.found ? tr("Regexp I-search: %1") : tr("Failing Regexp I-search: %1"))
                   : (s.found ? tr("I-search: %1") : tr("Failing I-search: %1"));
    } else if (regex_) {
        p = s.found ? tr("Regexp I-search backward: %1")
                    : tr("Failing Regexp I-search backward: %1");
    } else {
        p = s.found ? tr("I-search backward: %1") : tr("Failing I-search backward: %1");
    }
    return p.arg(w_.Shown(s.text));
}

void IncrementalSearch::SearchFor(const std::string& text, bool forward, int32_t from) {
    Step s;
    s.text = text;
    s.forward = forward;
    s.hit = Top().hit;  // a failing search stays where the last match was
    auto m = std::make_shared<PatternMatcher>(SearchPattern{text, regex_, LetterCase::Auto});
    // A regular expression half typed ("a(") matches nothing until it is whole.
    DocumentHit hit;
    if (m->Error().empty()) {
        Engine& e = tab_->engine();
        hit = forward ? SearchForward(e, *m, from) : SearchBackward(e, *m, from);
    }
    s.found = hit.found;
    if (hit.found) s.hit = hit;
    matcher_ = m;
    steps_.push_back(s);
    Show(steps_.back());
}

void IncrementalSearch::Type(const std::string& bytes) {
    const Step& top = Top();
    std::string text = top.text + bytes;
    // The match so far is tried first: a longer text may still match there.
    int32_t at = top.hit.match.offset;
    int32_t from = top.forward ? at : at + std::max(top.hit.match.length, 1);
    if (top.text.empty()) from = top.forward ? originStart_ : originStart_ + originLength_;
    SearchFor(text, top.forward, from);
}

void IncrementalSearch::Again(bool forward) {
    const Step& top = Top();
    if (top.text.empty()) {
        // C-s C-s: the document's last search once more.
        const std::string& last = tab_->lastSearch.text;
        if (last.empty()) return;
        SearchFor(last, forward, forward ? originStart_ + originLength_ : originStart_);
        return;
    }
    const TextMatch& m = top.hit.match;
    SearchFor(top.text, forward, forward ? m.offset + std::max(m.length, 1) : m.offset);
}

void IncrementalSearch::Undo() {
    if (steps_.size() < 2) return;
    steps_.pop_back();
    const Step& top = Top();
    matcher_.reset();
    if (!top.text.empty())
        matcher_ =
            std::make_shared<PatternMatcher>(SearchPattern{top.text, regex_, LetterCase::Auto});
    Show(top);
}

void IncrementalSearch::Show(const Step& step) {
    DocumentState& d = *tab_->engine().doc;
    if (step.hit.slot >= 0 && step.hit.slot != ShownSlot(d)) {
        moving_ = true;
        commands_.ShowHit(step.hit, step.forward, false);
        moving_ = false;
        // The node passed through is no entry of the history: the place kept with the
        // entry the search began from stays as the reader left it.
        d.ShownEntry = 0;
    } else if (steps_.size() == 1) {
        view_->SetSelStart(originStart_);
        view_->SetSelLength(originLength_);
    } else {
        view_->SetSelStart(step.hit.match.offset);
        view_->SetSelLength(step.hit.match.length);
        view_->ScrollToCaret();
    }
    std::vector<ByteRange> marks;
    if (matcher_ && matcher_->Error().empty()) {
        for (const TextMatch& m : MatchesIn(*matcher_, d.NodeText, kMostMarks))
            marks.push_back(ByteRange{m.offset, m.length});
    }
    view_->MarkMatches(marks);
    w_.statusBar()->showMessage(Prompt());
}

void IncrementalSearch::Leave() {
    disconnect(view_, &QObject::destroyed, this, nullptr);
    disconnect(nodeShown_);
    view_->removeEventFilter(this);
    view_->viewport()->removeEventFilter(this);
    view_ = nullptr;
}

void IncrementalSearch::Abandon() {
    if (!Active()) return;
    Leave();
    steps_.clear();
    w_.statusBar()->clearMessage();
}

void IncrementalSearch::Finish() {
    if (!Active()) return;
    RichTextView& v = *view_;
    Leave();
    Engine& e = tab_->engine();
    DocumentState& d = *e.doc;
    const Step top = Top();
    if (d.ShownNode != originNode_) {
        // The node the search stopped in is now the reader's: in the history, after the
        // one it began from.
        const NodeRef reached = d.ShownNode;
        GoToNode(e, reached, true);
        v.SetSelStart(top.hit.match.offset);
        v.SetSelLength(top.hit.match.length);
        v.ScrollToCaret();
        if (matcher_) {
            std::vector<ByteRange> marks;
            for (const TextMatch& m : MatchesIn(*matcher_, d.NodeText, kMostMarks))
                marks.push_back(ByteRange{m.offset, m.length});
            v.MarkMatches(marks);
        }
    }
    if (!top.text.empty() && matcher_ && matcher_->Error().empty())
        commands_.SetLast(*tab_, matcher_, top.text);
    w_.statusBar()->clearMessage();
    steps_.clear();
}

void IncrementalSearch::Cancel() {
    if (!Active()) return;
    RichTextView& v = *view_;
    Leave();
    Engine& e = tab_->engine();
    if (e.doc->ShownNode != originNode_) GoToNode(e, originNode_, false);
    v.ClearHighlight();
    // The caret first: placing it scrolls to it, and the scroll is what must come back.
    v.SetSelStart(originStart_);
    v.SetSelLength(originLength_);
    v.ScrollToTop(originTop_);
    if (v.PartStart() == originPart_ && v.viewport()->width() == originWidth_)
        v.verticalScrollBar()->setValue(originScroll_);
    w_.statusBar()->clearMessage();
    steps_.clear();
}

bool IncrementalSearch::eventFilter(QObject* watched, QEvent* event) {
    if (!Active() || (watched != view_ && watched != view_->viewport())) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (IsModifier(k->key())) return false;
            if (SearchKey(k)) {
                event->accept();  // the search's own, never a shortcut's
                return true;
            }
            Finish();  // another key ends the search and then does what it does
            return false;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (IsModifier(k->key())) return true;
            if (!SearchKey(k)) {
                Finish();
                return false;
            }
            if (Control(k, Qt::Key_S) || Control(k, Qt::Key_R)) {
                Again(k->key() == Qt::Key_S);
            } else if (Control(k, Qt::Key_G) || k->key() == Qt::Key_Escape) {
                Cancel();
            } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Finish();
            } else if (k->key() == Qt::Key_Backspace) {
                Undo();
            } else {
                Type(EncodeText(k->text(), view_->Coding()));
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            Finish();
            return false;
        case QEvent::FocusOut: {
            // The focus going elsewhere in the window ends the search, once the event is
            // over: the view may be going away (a document closed, the window), and then
            // the search goes with it.
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            QTimer::singleShot(0, this, [this, v = QPointer<RichTextView>(view_)] {
                if (v && v == view_ && !v->hasFocus()) Finish();
            });
            return false;
        }
        default:
            return false;
    }
}

}  // namespace quillet
