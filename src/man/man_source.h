// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages as documents of the reader: "man:ls(1)", "ls(1)" and page files by their
// path, formatted for the view's width.
#pragma once

#include "core/document_source.h"

namespace quillet {

class ManSource : public DocumentSource {
  public:
    bool Claims(const std::string& name) const override;
    bool Read(const std::string& name, int columns, SourcedDocument& out,
              std::string& message) override;
};

}  // namespace quillet
