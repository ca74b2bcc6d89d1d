// SPDX-License-Identifier: GPL-3.0-or-later
// An immutable file text shared between the cache and the current document, so that
// a text of many megabytes is held once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/text_buffer.h"

namespace quillet {

class SharedText {
  public:
    SharedText() = default;
    explicit SharedText(std::string text) : p_(TextBuffer::FromString(std::move(text))) {}
    explicit SharedText(std::shared_ptr<const TextBuffer> buffer) : p_(std::move(buffer)) {}
    std::string_view view() const { return p_ ? p_->view() : std::string_view(); }
    bool empty() const { return view().empty(); }
    size_t size() const { return view().size(); }

  private:
    std::shared_ptr<const TextBuffer> p_;
};

}  // namespace quillet
