// SPDX-License-Identifier: GPL-3.0-or-later
// The document view the engine shows nodes in: a node's bytes with the characters drawn
// for them and its links as data; caret and selection read back as byte offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

// Menu entries and cross-references lead to nodes; a footnote mark leads to another
// place of the same node (the footnote, or back to its reference); an address is a web
// or mail address for the desktop to open.
enum class LinkKind : uint8_t { Menu, Note, Footnote, Address };

// A link of the node shown: the bytes [offset, offset + length) of the node text (the
// entry's name or the reference's label) and the reference it leads to, when it has one
// (for an address: the address itself).
struct LinkMark {
    int32_t offset = 0;
    int32_t length = 0;
    LinkKind kind = LinkKind::Menu;
    std::optional<std::string> target;
    int32_t partner = -1;  // a footnote mark: the offset of the mark it leads to
    bool operator==(const LinkMark& o) const {
        return offset == o.offset && length == o.length && kind == o.kind && target == o.target &&
               partner == o.partner;
    }
};

// Bytes [offset, offset + length) of a node's text.
struct ByteRange {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t end() const { return offset + length; }
    bool operator==(const ByteRange& o) const { return offset == o.offset && length == o.length; }
};

// A picture in a node's text, standing for the bytes [offset, offset + length): the
// image file to draw at the first of them when it can be read, else the characters
// already placed in [offset, offset + fallback) (its text picture or its description);
// the bytes after those are hidden. One with no file is a word the display puts in the
// place of markup (the "see" of a reference shown without its "*note").
struct ShownImage {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t fallback = 0;
    std::string path;           // "" when the markup names no file that may be read
    std::u16string characters;  // the fallback characters, `fallback` units
    std::u16string printed;     // as a plain-text copy writes it: text, else alt, else nothing
};

// Emphasis the document itself gives (a man page's bold and underlined words): the bytes
// [offset, offset + length) drawn in `style`.
enum class TextStyle : uint8_t { Bold = 1, Italic = 2 };
struct StyleRun {
    int32_t offset = 0;
    int32_t length = 0;
    TextStyle style = TextStyle::Bold;
    bool operator==(const StyleRun& o) const {
        return offset == o.offset && length == o.length && style == o.style;
    }
};

// A paragraph of a node shown flowing: the bytes [offset, offset + length), from the
// start of its first line to the end of its last, and the columns its later lines are
// indented by (the lines after the first wrap there).
struct FlowedParagraph {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t indent = 0;
    int32_t end() const { return offset + length; }
    bool operator==(const FlowedParagraph& o) const {
        return offset == o.offset && length == o.length && indent == o.indent;
    }
};

// What the view draws for a node's bytes: one UTF-16 unit per byte (decoded characters,
// zero-width fillers, line breaks of overlong lines) and the links to mark.
struct ShownText {
    std::u16string characters;
    std::vector<LinkMark> links;
    std::string coding;  // the document's declared coding ("" for none), for copying
    // Machine markup: bytes drawn as nothing, never copied (sorted, not overlapping).
    // An image's bytes are among them, except the ones its fallback characters fill.
    std::vector<ByteRange> hidden;
    std::vector<ShownImage> images;  // in text order
    // The folders an image's file must lie in once its links are followed: the one its
    // name is read from and the main file's own (reached through a link, it may be
    // elsewhere).
    std::vector<std::string> imageFolders;
    std::vector<StyleRun> styles;  // in text order, not overlapping
    // The paragraphs shown flowing, in text order (none unless paragraphs are reflowed):
    // their inner line breaks are drawn as blanks, the indentation of their later lines
    // as fillers.
    std::vector<FlowedParagraph> paragraphs;
};

// The view's Find: the first occurrence of `needle` in `text` at or after `from`, bytes
// compared exactly or with ASCII letters compared without regard to case; npos if none.
size_t FindInText(std::string_view text, std::string_view needle, size_t from, bool matchCase);
// The same for a shown node: a match that takes in a byte of `markup` (sorted ranges
// apart from one another) is none, as those bytes are not there to see.
size_t FindShownText(std::string_view text, std::string_view needle, size_t from, bool matchCase,
                     const std::vector<ByteRange>& markup);
// The bytes of a shown node that are machine markup: the hidden ones and every image's,
// sorted and merged.
std::vector<ByteRange> MarkupRanges(const ShownText& shown);

class DocumentView {
  public:
    virtual ~DocumentView() = default;
    // Shows a node's bytes as `shown` says (taken, as it may be large); earlier marks are
    // gone, the caret at the top.
    virtual void Show(const std::string& bytes, ShownText shown) = 0;
    // The same for the engine's own text of the node: those bytes stay, unchanged, as
    // long as they are shown, so a view may refer to them rather than keep a copy of a
    // node that may be large.
    virtual void ShowNodeText(const std::string& bytes, ShownText shown) {
        Show(bytes, std::move(shown));
    }
    // Whether the view draws the decoded characters; a view that keeps only the bytes and
    // the link marks is given no characters, so nothing is decoded for it.
    virtual bool ShowsCharacters() const { return true; }
    // Whether the view decodes the characters of a node of that many bytes itself, a
    // part at a time as it shows the parts: it is then given none, as the characters of
    // the whole node would take twice its size.
    virtual bool DecodesParts(size_t bytes) const {
        (void)bytes;
        return false;
    }
    virtual const std::string& Text() const = 0;
    // How many characters of the document's font fit across the view: the width a
    // document formatted for the view (a man page) is made for.
    virtual int Columns() const { return 80; }

    virtual int32_t SelStart() const = 0;
    // Puts the caret at an offset with nothing selected.
    virtual void SetSelStart(int32_t offset) = 0;
    virtual int32_t SelLength() const = 0;
    // Selects from SelStart for that many bytes.
    virtual void SetSelLength(int32_t length) = 0;
    virtual std::string SelText() const = 0;
    // Searches from start to the end; selects and returns the match's offset, or -1.
    virtual int32_t Find(const std::string& text, int32_t start, bool matchCase) = 0;
    virtual void SetFocus() = 0;
    // Scrolls so that the caret is in view.
    virtual void ScrollToCaret() = 0;
    // The first byte shown at the top of the view, and scrolling so that a byte's line is
    // the top one: a place to come back to.
    virtual int32_t TopOffset() const { return 0; }
    virtual void ScrollToTop(int32_t offset) { (void)offset; }
    // Brings a line into view: the line before it at the top, the caret at the line's
    // start (offset `start`), the bytes [start, end) highlighted until the next click or key.
    virtual void ShowLine(int32_t start, int32_t end) = 0;
};

}  // namespace quillet
