// What a page of the main window needs of the window around it.
#pragma once

#include <QString>
#include <string>

#include "core/engine.h"

namespace quillet {

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual Engine& engine() = 0;
    // Brings the Document page to the front (ShowDoc).
    virtual void ShowDoc() = 0;
    // The hourglass pointer on or off.
    virtual void SetBusy(bool busy) = 0;
    // A text of the document as the reader sees it (names, words, entries).
    QString Shown(const std::string& bytes);
};

}  // namespace quillet
