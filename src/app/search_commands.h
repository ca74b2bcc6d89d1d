// SPDX-License-Identifier: GPL-3.0-or-later
// Searching the open manual from the window: `/`, `s` and `S` ask for a search, `}` and
// `{` (F3 and Shift+F3) go to the next and previous match of the document's last search,
// `R` switches between regular expressions and literal texts, C-s and C-r search as the
// reader types. The search itself is the engine's (nav/document_search); this shows it.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "app/last_search.h"
#include "nav/document_search.h"

namespace quillet {

class DocumentTab;
class IncrementalSearch;
class MainWindow;

class SearchCommands : public QObject {
    Q_OBJECT
  public:
    explicit SearchCommands(MainWindow& window);
    ~SearchCommands() override;

    // `/` and `s` (letters as typed), `S` (case counts): asks, then searches on from the
    // caret through the document.
    void Ask(LetterCase letters);
    // `}` / `{`: the next / previous match of the front document's last search.
    void Repeat(bool forward);
    // `R`: regular expressions or literal texts for the searches from now on.
    void ToggleRegex();
    bool Regex() const { return regex_; }
    // C-s / C-r: starts searching as the reader types, or steps to the next match.
    void Incremental(bool forward);
    IncrementalSearch& Isearch() { return *isearch_; }

    // The document's last search from now on; `}` and `{` follow the front one's.
    void SetLast(DocumentTab& tab, std::shared_ptr<const TextMatcher> matcher, std::string text);
    // Find in node's text, and the Library's query of the result opened in the front
    // document.
    void FoundInNode(const std::string& text, bool matchCase);
    void LibraryResultOpened(const std::string& query);
    // `}` and `{` enabled when the front document has a last search.
    void ShowState();

    // Goes to a hit of the front document: its node shown (and recorded in the history),
    // the match selected and in view. The status bar tells when the search went on from
    // the other end of the document.
    void ShowHit(const DocumentHit& hit, bool forward, bool record = true);

  private:
    void Status(const QString& text);
    MainWindow& w_;
    bool regex_ = true;
    std::unique_ptr<IncrementalSearch> isearch_;
};

}  // namespace quillet
