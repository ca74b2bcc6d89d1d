// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/man_page.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quillet {
namespace {

// Turns a formatted page into a document by scanning its text for headings and references. The
// scans return byte offsets into that same text, so the offsets hold only while the text stays
// unchanged. BuildManPage ties them together: it takes the page over, finds sections by margin,
// indent and bold runs, gathers the links, then drops those in the header and footer. Page
// references are found by working outwards from a "(", Info references by reading on from "info "
// within a line; where the two overlap, the Info reference wins.
struct Line {
    size_t start = 0;
    size_t end = 0;  // the line's end, before its "\n"
};

// A final "\n" starts no extra line: "a\n\nb\n" gives [0,1), [2,2) and [3,4).
std::vector<Line> Lines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(Line{start, end});
        start = end + 1;
    }
    return lines;
}

// An empty view counts as blank too.
bool Blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Needs the runs in text order and not overlapping: the binary search finds the first run that
// ends after `from`, then runs and text are walked forward together.
bool AllBold(const StyledText& page, size_t from, size_t to) {
    // Every non-blank byte of [from, to) lies in a bold run.
    auto run =
        std::lower_bound(page.styles.begin(), page.styles.end(), int32_t(from),
                         [](const StyleRun& r, int32_t at) { return r.offset + r.length <= at; });
    for (size_t i = from; i < to; ++i) {
        if (page.text[i] == ' ') continue;
        while (run != page.styles.end() && size_t(run->offset + run->length) <= i) ++run;
        if (run == page.styles.end() || size_t(run->offset) > i || run->style != TextStyle::Bold)
            return false;
    }
    return true;
}

// The cast matters: isalnum does not accept the negative values that bytes above 0x7F have as a
// signed char.
bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == ':' || c == '+' || c == '@';
}

std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// info '(manual) node' / info "(manual)node" / info manual 'node' / info manual (alone).
void FindInfoReferences(const std::string& text, const std::vector<Line>& lines,
                        std::vector<ManLink>& out) {
    for (const Line& line : lines) {
        const std::string_view l(text.data() + line.start, line.end - line.start);
        size_t at = 0;
        while ((at = l.find("info ", at)) != std::string_view::npos) {
            // The tail of a longer word or of a path, as in "texinfo " or "/usr/bin/info ", does
            // not start a reference.
            if (at > 0 && (NameChar(l[at - 1]) || l[at - 1] == '/')) {
                at += 5;
                continue;
            }
            size_t p = at + 5;
            while (p < l.size() && l[p] == ' ') ++p;
            std::string target;
            size_t end = p;
            if (p < l.size() && (l[p] == '\'' || l[p] == '"')) {
                const char quote = l[p];
                const size_t close = l.find(quote, p + 1);
                const std::string inner(
                    close == std::string_view::npos ? "" : l.substr(p + 1, close - p - 1));
                // An unclosed quote left `inner` empty, so it fails here, as does a bare "()".
                // Quoted text without a leading "(manual)" is no reference either.
                if (inner.size() > 2 && inner[0] == '(' && inner.find(')') != std::string::npos) {
                    const size_t rp = inner.find(')');
                    target =
                        inner.substr(0, rp + 1) + Trimmed(std::string_view(inner).substr(rp + 1));
                    end = close + 1;
                }
            } else {
                size_t w = p;
                while (w < l.size() && NameChar(l[w])) ++w;
                const std::string manual(l.substr(p, w - p));
                size_t q = w;
                while (q < l.size() && l[q] == ' ') ++q;
                if (!manual.empty() && q < l.size() && (l[q] == '\'' || l[q] == '"')) {
                    const size_t close = l.find(l[q], q + 1);
                    // Empty quotes name no node, so they give no target.
                    if (close != std::string_view::npos && close > q + 1) {
                        target = "(" + manual + ")" + Trimmed(l.substr(q + 1, close - q - 1));
                        end = close + 1;
                    }
                } else if (!manual.empty() && Blank(l.substr(0, at)) && Blank(l.substr(w))) {
                    // A manual without a node counts only when nothing else is on the line;
                    // otherwise prose such as "info about files" would become a link to "about".
                    target = "(" + manual + ")";
                    end = w;
                }
            }
            if (!target.empty()) {
                // The link covers the whole command: "info '(coreutils) ls invocation'" at the
                // start of a line gives offset 0, length 32 and target "(coreutils)ls invocation".
                out.push_back(ManLink{int32_t(line.start + at), int32_t(end - at),
                                      ManLinkKind::Info, target});
                at = end;
            } else {
                at += 5;
            }
        }
    }
}

}  // namespace

std::vector<ManSection> FindManSections(const StyledText& page) {
    std::vector<ManSection> sections;
    const std::vector<Line> lines = Lines(page.text);
    // [first, last) shrinks to the lines between the outermost non-blank ones. On a page with
    // nothing but blanks both meet at the end, and the loop below does not run.
    size_t first = 0, last = lines.size();
    while (first < lines.size() && Blank(std::string_view(page.text).substr(
                                       lines[first].start, lines[first].end - lines[first].start)))
        ++first;
    while (last > first && Blank(std::string_view(page.text).substr(
                               lines[last - 1].start, lines[last - 1].end - lines[last - 1].start)))
        --last;
    // The first and the last lines that hold anything are the formatter's header and footer.
    for (size_t i = first + 1; i + 1 < last; ++i) {
        const std::string_view l(page.text.data() + lines[i].start, lines[i].end - lines[i].start);
        if (l.empty() || Blank(l)) continue;
        // Text at the left margin is a section heading whatever its emphasis, while a subsection
        // must be indented by exactly three spaces and be bold throughout, so that plain text at
        // that indent is not taken for one.
        if (l[0] != ' ' && l[0] != '\t') {
            sections.push_back(ManSection{Trimmed(l), int32_t(lines[i].start), 1});
        } else if (l.size() > 3 && l.substr(0, 3) == "   " && l[3] != ' ' &&
                   AllBold(page, lines[i].start + 3, lines[i].end)) {
            sections.push_back(ManSection{Trimmed(l), int32_t(lines[i].start), 2});
        }
    }
    return sections;
}

// Each "(" is tried as the start of a section, and the name is then read backwards from it. In
// "see grep(1)." the "(" is at 8 and the name starts at 4, giving offset 4, length 7 and target
// "man:grep(1)".
std::vector<ManLink> FindPageReferences(const std::string& text) {
    std::vector<ManLink> links;
    size_t open = 0;
    while ((open = text.find('(', open)) != std::string::npos) {
        const size_t close = text.find(')', open);
        // With no ")" left, no later "(" can be closed either.
        if (close == std::string::npos) break;
        // A section has 1 to 8 characters, so the brackets lie 2 to 9 apart; the test also avoids
        // examining long bracketed text.
        if (close - open < 2 || close - open > 9 ||
            !IsManSection(std::string_view(text).substr(open + 1, close - open - 1))) {
            // Moves on by one byte only, as a reference may sit inside the brackets: in "(see
            // ls(1))" the first "(" fails and the second one matches.
            ++open;
            continue;
        }
        size_t start = open;
        while (start > 0 && NameChar(text[start - 1])) --start;
        // Trailing punctuation of a sentence is not part of the name; neither is a
        // leading one.
        while (start < open && (text[start] == '.' || text[start] == '-' || text[start] == ':'))
            ++start;
        // "foo(1)bar" is no reference.
        const bool endsWord =
            close + 1 >= text.size() || !std::isalnum(static_cast<unsigned char>(text[close + 1]));
        // `start` equals `open` when no name precedes the bracket, as in a list item "(1)".
        if (start < open && endsWord) {
            const std::string name = text.substr(start, open - start);
            if (IsManName(name)) {
                const ManRef ref{name, text.substr(open + 1, close - open - 1), ""};
                links.push_back(ManLink{int32_t(start), int32_t(close + 1 - start),
                                        ManLinkKind::Page, ManAddress(ref)});
            }
        }
        open = close + 1;
    }
    return links;
}

std::vector<ManLink> FindManLinks(const std::string& text) {
    std::vector<ManLink> links = FindPageReferences(text);
    std::vector<ManLink> info;
    FindInfoReferences(text, Lines(text), info);
    // An Info reference takes in any page reference inside its bytes.
    for (const ManLink& i : info) {
        // A page reference goes as soon as it shares a byte with an Info reference, so the links
        // returned do not overlap.
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [&](const ManLink& p) {
                                       // Two half-open ranges overlap when each starts before the
                                       // other ends; ranges that merely touch do not.
                                       return p.offset < i.offset + i.length &&
                                              i.offset < p.offset + p.length;
                                   }),
                    links.end());
    }
    links.insert(links.end(), info.begin(), info.end());
    // The Info links were appended after the page links, so text order has to be restored.
    std::sort(links.begin(), links.end(),
              [](const ManLink& a, const ManLink& b) { return a.offset < b.offset; });
    return links;
}

// `formatted` is moved into the page first, and the scans then read `page.body`, so the offsets
// refer to the text the page keeps.
ManPage BuildManPage(const ManRef& ref, StyledText formatted) {
    ManPage page;
    page.ref = ref;
    page.title = ManTitle(ref);
    page.body = std::move(formatted);
    page.sections = FindManSections(page.body);
    page.links = FindManLinks(page.body.text);
    // The header and footer lines name the page itself.
    const std::string& t = page.body.text;
    // On a blank page the search starts past the end and `headerEnd` becomes npos, so every link
    // would count as header.
    const size_t headerEnd = t.find('\n', t.find_first_not_of(" \t\n"));
    const size_t lastChar = t.find_last_not_of(" \t\n");
    // The footer starts after the last "\n" before the final non-blank byte. If there is no such
    // "\n", npos + 1 wraps to 0 and the one line is all footer.
    const size_t footerStart = lastChar == std::string::npos ? 0 : t.rfind('\n', lastChar) + 1;
    page.links.erase(std::remove_if(page.links.begin(), page.links.end(),
                                    [&](const ManLink& l) {
                                        return size_t(l.offset) < headerEnd ||
                                               size_t(l.offset) >= footerStart;
                                    }),
                     page.links.end());
    return page;
}

}  // namespace quillet
