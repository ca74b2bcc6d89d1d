// SPDX-License-Identifier: GPL-3.0-or-later
// C-s and C-r: the search runs as the reader types, each key moving to the first match of
// the text so far (on into the next nodes) with every match in the node marked.
// Backspace takes the last key back, C-s / C-r again steps to the next match, Enter stays
// where the search is, Escape and C-g go back to where it began. The status bar shows
// the text typed, as GNU info's echo area does.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/node_ref.h"
#include "nav/document_search.h"

namespace quillet {

class DocumentTab;
class MainWindow;
class RichTextView;
class SearchCommands;

class IncrementalSearch : public QObject {
    Q_OBJECT
  public:
    IncrementalSearch(MainWindow& window, SearchCommands& commands);
    ~IncrementalSearch() override;

    bool Active() const { return view_ != nullptr; }
    // Begins a search in the front document, forward or backward; while one is running,
    // steps to its next match in that direction.
    void Start(bool forward);
    // Ends the search where it is: the node reached goes into the history and the text
    // becomes the document's last search.
    void Finish();
    // Ends it where it began.
    void Cancel();
    // "I-search: ", "Failing Regexp I-search backward: " ... with the text typed.
    QString Prompt() const;

    // Matches marked in one node at most.
    static constexpr size_t kMostMarks = 10000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What each key left: the text so far and where its match is.
    struct Step {
        std::string text;
        bool forward = true;
        bool found = true;
        DocumentHit hit;
    };
    void Type(const std::string& bytes);
    void Again(bool forward);
    void Undo();
    // Searches for `text` from `from` (before it, backward) and keeps the outcome.
    void SearchFor(const std::string& text, bool forward, int32_t from);
    void Show(const Step& step);
    void Leave();
    // The reader went to another node by other means: the search ends there.
    void Abandon();
    const Step& Top() const { return steps_.back(); }

    MainWindow& w_;
    SearchCommands& commands_;
    RichTextView* view_ = nullptr;  // the view searched, while a search runs
    DocumentTab* tab_ = nullptr;
    NodeRef originNode_;
    int32_t originTop_ = 0, originStart_ = 0, originLength_ = 0;
    // The scroll bar's value and what it was measured against, so that Escape shows the same
    // pixels when the node comes back laid out as before.
    int originScroll_ = 0, originWidth_ = 0;
    int32_t originPart_ = 0;
    bool regex_ = true;
    std::vector<Step> steps_;
    std::shared_ptr<const PatternMatcher> matcher_;  // of the top step's text
    bool moving_ = false;                            // the search itself shows a node
    QMetaObject::Connection nodeShown_;
};

}  // namespace quillet
