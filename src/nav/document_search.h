// SPDX-License-Identifier: GPL-3.0-or-later
// Searching the open manual as a GNU info reader searches it: a regular expression or a
// literal text, looked for from a place of the node shown on through the nodes after it
// in the document's order and round from its first node, or back through the nodes
// before it and round from its last. Machine markup is not text: no match takes in any
// of its bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"

namespace quillet {

// A match: bytes [offset, offset + length) of a node's text, never empty.
struct TextMatch {
    int32_t offset = 0;
    int32_t length = 0;
    bool operator==(const TextMatch& o) const { return offset == o.offset && length == o.length; }
};

// What finds the matches of one search in a text.
class TextMatcher {
  public:
    virtual ~TextMatcher() = default;
    // The first match starting at or after `from`; nothing when there is none.
    virtual std::optional<TextMatch> Next(std::string_view text, size_t from) const = 0;
};

// Whether letters must match in case.
enum class LetterCase {
    Auto,    // only when the text holds a capital letter, as GNU info's `s` decides
    Match,   // always (`S`, Find in node's Match Case)
    Ignore,  // never
};

// A search as the reader typed it.
struct SearchPattern {
    std::string text;
    bool regex = true;  // a POSIX extended regular expression, else the text as it is
    LetterCase letters = LetterCase::Auto;
    bool operator==(const SearchPattern& o) const {
        return text == o.text && regex == o.regex && letters == o.letters;
    }
};

// A SearchPattern made ready to match. A bad regular expression matches nothing and
// Error() says what is wrong with it.
class PatternMatcher : public TextMatcher {
  public:
    explicit PatternMatcher(SearchPattern pattern);
    ~PatternMatcher() override;
    PatternMatcher(const PatternMatcher&) = delete;
    PatternMatcher& operator=(const PatternMatcher&) = delete;

    const SearchPattern& Pattern() const { return pattern_; }
    bool MatchesCase() const { return matchCase_; }
    // Empty unless the regular expression could not be compiled.
    const std::string& Error() const { return error_; }
    std::optional<TextMatch> Next(std::string_view text, size_t from) const override;

  private:
    struct Compiled;
    SearchPattern pattern_;
    bool matchCase_ = false;
    std::unique_ptr<Compiled> compiled_;
    std::string error_;
};

// The matches of a node's text in order, none taking in a byte of machine markup,
// not overlapping; at most `limit` of them.
std::vector<TextMatch> MatchesIn(const TextMatcher& m, std::string_view text, size_t limit);

// Where a search over the document ended.
struct DocumentHit {
    bool found = false;
    // The node: its slot in the node table, or -1 for the node shown when it has none
    // (a man page, a plain text), which is then the only one searched.
    int slot = -1;
    TextMatch match;
    // The search went past the document's last node (forward) or its first (backward)
    // and on from the other end.
    bool wrapped = false;
};

// The first match at or after byte `from` of the node shown, else in the nodes after it,
// else from the document's first node on (the node shown included, before `from`).
DocumentHit SearchForward(Engine& e, const TextMatcher& m, int32_t from);
// The last match starting before byte `before` of the node shown, else the last of the
// nodes before it, else from the document's last node back (the node shown included).
DocumentHit SearchBackward(Engine& e, const TextMatcher& m, int32_t before);

}  // namespace quillet
