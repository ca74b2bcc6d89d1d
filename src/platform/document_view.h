// The document view the engine draws nodes into: plain bytes in, ranges formatted,
// caret, selection and colour read back. One offset per byte of the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillet {

// Colours are 24-bit values in blue-green-red order.
constexpr uint32_t kColorBlack = 0x000000;
constexpr uint32_t kColorBlue = 0xFF0000;
constexpr uint32_t kColorRed = 0x0000FF;

constexpr int kFindMatchCase = 4;

struct TwipRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

class DocumentView {
public:
    virtual ~DocumentView() = default;
    // Shows a whole text in the base format; earlier marks are gone.
    virtual void SetText(const std::string& bytes) = 0;
    virtual const std::string& Text() const = 0;
    // The document's declared coding ("" for none), used to decode bytes for display.
    virtual void SetCoding(const std::string& coding) = 0;

    virtual int32_t SelStart() const = 0;
    // Puts the caret at an offset with nothing selected.
    virtual void SetSelStart(int32_t offset) = 0;
    virtual int32_t SelLength() const = 0;
    // Selects from SelStart for that many bytes.
    virtual void SetSelLength(int32_t length) = 0;
    virtual std::string SelText() const = 0;
    // The colour of the selection; on an empty one the colour of the text at the caret;
    // nothing on a mixed selection.
    virtual std::optional<uint32_t> SelColor() const = 0;
    virtual void SetSelColor(uint32_t bgr) = 0;
    virtual void SetSelUnderline(bool on) = 0;
    virtual void SetSelFontName(const std::string& name) = 0;
    virtual void SetSelFontSize(int16_t points) = 0;
    virtual void SetRightMargin(int32_t twips) = 0;
    // Searches from start to the end; selects and returns the match's offset, or -1.
    virtual int32_t Find(const std::string& text, int32_t start, int options) = 0;
    virtual void SetFocus() = 0;
    // Scrolls so that the caret is in view.
    virtual void ScrollToCaret() = 0;
    virtual TwipRect Geometry() const = 0;
    virtual void SetGeometry(const TwipRect& rect) = 0;
};

}  // namespace quillet
