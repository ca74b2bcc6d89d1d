// The document view the engine shows nodes in: a node's bytes with the characters drawn
// for them and its links as data; caret and selection read back as byte offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum class LinkKind : uint8_t { Menu, Note };

// A link of the node shown: the bytes [offset, offset + length) of the node text (the
// entry's name or the reference's label) and the reference it leads to, when it has one.
struct LinkMark {
    int32_t offset = 0;
    int32_t length = 0;
    LinkKind kind = LinkKind::Menu;
    std::optional<std::string> target;
    bool operator==(const LinkMark& o) const {
        return offset == o.offset && length == o.length && kind == o.kind && target == o.target;
    }
};

// What the view draws for a node's bytes: one UTF-16 unit per byte (decoded characters,
// zero-width fillers, line breaks of overlong lines) and the links to mark.
struct ShownText {
    std::u16string characters;
    std::vector<LinkMark> links;
    std::string coding;  // the document's declared coding ("" for none), for copying
};

// The view's Find: the first occurrence of `needle` in `text` at or after `from`, bytes
// compared exactly or with ASCII letters compared without regard to case; npos if none.
size_t FindInText(std::string_view text, std::string_view needle, size_t from, bool matchCase);

class DocumentView {
public:
    virtual ~DocumentView() = default;
    // Shows a node's bytes as `shown` says; earlier marks are gone, the caret at the top.
    virtual void Show(const std::string& bytes, const ShownText& shown) = 0;
    // Whether the view draws the decoded characters; a view that keeps only the bytes and
    // the link marks is given no characters, so nothing is decoded for it.
    virtual bool ShowsCharacters() const { return true; }
    virtual const std::string& Text() const = 0;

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
};

}  // namespace quillet
