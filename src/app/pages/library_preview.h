// SPDX-License-Identifier: GPL-3.0-or-later
// The Library page's preview: the selected result's node around its hit, the hit's line
// shaded and the query's words marked.
#pragma once

#include <QPlainTextEdit>

#include "library/preview.h"

namespace quillet {

class LibraryPreview : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LibraryPreview(QWidget* parent);

    // Shows `p` (nothing when its text is empty).
    void Show(const ResultPreview& p);
    // The marked words, as shown: start and length in the widget's text.
    const std::vector<std::pair<int, int>>& Marks() const { return marks_; }

  private:
    std::vector<std::pair<int, int>> marks_;
};

// UTF-8 byte ranges of `utf8` as positions of the same text in a QString.
std::vector<std::pair<int, int>> Utf16Ranges(const std::string& utf8, const ByteRanges& ranges);

}  // namespace quillet
