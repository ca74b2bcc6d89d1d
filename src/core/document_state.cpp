// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document_state.h"

#include "lib/string_helpers.h"

namespace quillet {

// NodeFiles returns a reference, so its "no sub-file" answer needs a string that outlives the
// call.
const std::string DocumentState::NoFile;

void SetCurDir(DocumentState& doc, const std::string& st) {
    doc.CurDir = st;
    // CurDir always ends in a separator, and an empty `st` becomes the separator alone.
    if (doc.CurDir.empty() || !IsPathSeparator(doc.CurDir.back())) doc.CurDir += kPathSeparator;
}

bool CheckInd(const DocumentState& doc, const std::string& fn) {
    // LastSubFile is itself a slot in use, hence `<=`; at 0, slot 0 is still compared.
    for (int32_t i = 0; i <= doc.LastSubFile && i < kSubFileSlots; ++i) {
        if (doc.SubFiles[static_cast<size_t>(i)] == fn) return true;
    }
    return false;
}

const SharedText& SubFileText(const DocumentState& doc, int32_t i) {
    static const SharedText kNone;
    if (!doc.Indirect || i < 0 || i > doc.LastSubFile || i >= kSubFileSlots) return kNone;
    return doc.SubFileTexts[static_cast<size_t>(i)];
}

int32_t SubFileOfPath(const DocumentState& doc, const std::string& path) {
    if (!doc.Indirect) return -1;
    // Compares full names, where CheckInd compares names from SubFiles; the lowest matching slot
    // wins.
    for (int32_t i = 0; i <= doc.LastSubFile && i < kSubFileSlots; ++i) {
        if (doc.SubFilePaths[static_cast<size_t>(i)] == path) return i;
    }
    return -1;
}

}  // namespace quillet
