// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages as documents of the reader: "man:ls(1)", "ls(1)" and page files by their
// path, formatted for the view's width.
#pragma once

#include "core/document_source.h"

namespace quillet {

class InstalledPages;

class ManSource : public DocumentSource {
  public:
    // `pages`: the pages references may lead to; those of the user's man path when null.
    explicit ManSource(const InstalledPages* pages = nullptr) : pages_(pages) {}
    bool Claims(const std::string& name) const override;
    bool Read(const std::string& name, int columns, SourcedDocument& out, Message& message,
              const std::atomic<bool>* cancel) override;
    // "NAME(SECTION)" where such a page is installed.
    std::vector<LinkMark> ReferencesIn(const std::string& text) const override;

  private:
    const InstalledPages* pages_;
};

}  // namespace quillet
