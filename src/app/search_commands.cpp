// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search_commands.h"

#include <QAction>
#include <QStatusBar>
#include <algorithm>

#include "app/incremental_search.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "core/node_jump.h"
#include "library/preview.h"
#include "nav/reading_order.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

namespace {

// The Library's query, matched where the Library marks it: each of its words in any form
// it is looked for in, a phrase whole.
class QueryMatcher : public TextMatcher {
  public:
    explicit QueryMatcher(std::string query) : query_(std::move(query)) {}
    std::optional<TextMatch> Next(std::string_view text, size_t from) const override {
        // One node's words at a time: a search asks for them over and over.
        if (!read_ || text != seen_) {
            seen_.assign(text);
            words_ = QueryWordsIn(text, query_);
            read_ = true;
        }
        // In text order: the first starting at or after `from` by halving.
        auto it = std::lower_bound(words_.begin(), words_.end(), from,
                                   [](const auto& w, size_t at) { return w.first < at; });
        if (it == words_.end()) return std::nullopt;
        // The ranges hold begin and end, a match wants offset and length: 4 to 9 becomes offset 4,
        // length 5.
        return TextMatch{static_cast<int32_t>(it->first),
                         static_cast<int32_t>(it->second - it->first)};
    }

  private:
    std::string query_;
    // Tells a cache not yet filled from one filled for an empty text, as seen_ is empty in both.
    // The cache fields are mutable because Next is const and still fills them.
    mutable bool read_ = false;
    mutable std::string seen_;
    mutable ByteRanges words_;
};

}  // namespace

SearchCommands::SearchCommands(MainWindow& window)
    : QObject(&window), w_(window), isearch_(std::make_unique<IncrementalSearch>(window, *this)) {}

// Defined here, where IncrementalSearch is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
SearchCommands::~SearchCommands() = default;

void SearchCommands::Status(const QString& text) { w_.statusBar()->showMessage(text); }

// Builds a matcher from the answer, stores it as the front document's last search and then runs
// it. An empty answer or a pattern that does not compile returns before SetLast, so the earlier
// search stays repeatable.
void SearchCommands::Ask(LetterCase letters) {
    Engine& e = w_.engine();
    if (e.doc->NodeText.empty()) return;
    DocumentTab& tab = w_.Front();
    QString prompt;
    if (letters == LetterCase::Match) {
        prompt = regex_ ? tr("Regexp search case-sensitively:") : tr("Search case-sensitively:");
    } else {
        prompt = regex_ ? tr("Regexp search:") : tr("Search:");
    }
    std::string text = w_.AskFor(prompt, {}, false, tab.lastSearch.text);
    if (text.empty()) return;
    auto m = std::make_shared<PatternMatcher>(SearchPattern{text, regex_, letters});
    if (!m->Error().empty()) {
        Status(tr("Bad regular expression: %1.").arg(QString::fromLocal8Bit(m->Error().c_str())));
        return;
    }
    // Stored before the search runs, so that a text not found can still be repeated, and is
    // offered at the next prompt.
    SetLast(tab, m, text);
    RichTextView& v = tab.Document().View();
    // Starts behind the current match, or it would be found again. From offset 40 with 5 bytes
    // selected the search begins at 45; with nothing selected, at 41.
    DocumentHit hit = SearchForward(e, *m, v.SelStart() + std::max(1, v.SelLength()));
    if (!hit.found) {
        Status(tr("Search failed: '%1'.").arg(w_.Shown(text)));
        return;
    }
    ShowHit(hit, true);
}

void SearchCommands::Repeat(bool forward) {
    DocumentTab& tab = w_.Front();
    // No search has been made in this document, so there is nothing to repeat.
    if (!tab.lastSearch.matcher) return;
    if (w_.SelectedTab() != 1) w_.ShowDoc();
    RichTextView& v = tab.Document().View();
    Engine& e = w_.engine();
    const TextMatcher& m = *tab.lastSearch.matcher;
    // Forward steps over the selection as Ask does; backward passes the selection's start, without
    // its length.
    DocumentHit hit = forward ? SearchForward(e, m, v.SelStart() + std::max(1, v.SelLength()))
                              : SearchBackward(e, m, v.SelStart());
    if (!hit.found) {
        Status(tr("Search failed: '%1'.").arg(w_.Shown(tab.lastSearch.text)));
        return;
    }
    ShowHit(hit, forward);
}

// Reaches only searches asked for later: a stored matcher was built with the setting of its time
// and repeats with it.
void SearchCommands::ToggleRegex() {
    regex_ = !regex_;
    w_.Action(Command::SearchRegex)->setChecked(regex_);
    Status(regex_ ? tr("Using regular expressions for searches.")
                  : tr("Using literal strings for searches."));
}

void SearchCommands::Incremental(bool forward) {
    if (w_.SelectedTab() != 1) w_.ShowDoc();
    isearch_->Start(forward);
}

// Matcher and text are replaced together, as Repeat runs the one and names the other in its
// message. The commands' state is refreshed only for the front tab, since ShowState reads no
// other.
void SearchCommands::SetLast(DocumentTab& tab, std::shared_ptr<const TextMatcher> matcher,
                             std::string text) {
    tab.lastSearch = LastSearch{std::move(matcher), std::move(text)};
    if (&tab == &w_.Front()) ShowState();
}

void SearchCommands::FoundInNode(const std::string& text, bool matchCase) {
    if (text.empty()) return;
    // The false makes the text literal whatever regex_ says, so a "." typed there repeats as a
    // dot.
    SearchPattern pattern{text, false, matchCase ? LetterCase::Match : LetterCase::Ignore};
    SetLast(w_.Front(), std::make_shared<PatternMatcher>(pattern), text);
}

void SearchCommands::LibraryResultOpened(const std::string& query) {
    if (query.empty()) return;
    // A QueryMatcher instead of a PatternMatcher, so that repeating goes through the words the
    // Library marks and not through the query as one string.
    SetLast(w_.Front(), std::make_shared<QueryMatcher>(query), query);
}

void SearchCommands::ShowState() {
    // Checked before Front() is called, which needs a front document.
    if (!w_.front_) return;  // no document yet
    bool on = w_.Front().lastSearch.matcher != nullptr;
    w_.Action(Command::SearchNext)->setEnabled(on);
    w_.Action(Command::SearchPrevious)->setEnabled(on);
}

// Jumps first and selects after, because the match's offset counts within the text of the hit's
// own node. With `record` false the jump is made without a history entry.
void SearchCommands::ShowHit(const DocumentHit& hit, bool forward, bool record) {
    Engine& e = w_.engine();
    DocumentState& d = *e.doc;
    // A negative slot, or the one already shown, needs no jump. When the jump fails, selection and
    // status bar are left as they were.
    if (hit.slot >= 0 && hit.slot != ShownSlot(d)) {
        if (!GoToNode(e, NodeRef::InFile(d.DocumentFile(), d.NodeNames(hit.slot)), record)) return;
    }
    RichTextView& v = w_.Front().Document().View();
    v.SetSelStart(hit.match.offset);
    v.SetSelLength(hit.match.length);
    v.ScrollToCaret();
    if (!hit.wrapped) {
        // Clears what an earlier search left in the status bar, such as a failure message.
        Status(QString());
    } else {
        Status(forward ? tr("Search continued from the beginning of the document.")
                       : tr("Search continued from the end of the document."));
    }
}

}  // namespace quillet
