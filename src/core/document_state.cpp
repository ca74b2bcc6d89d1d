#include "core/document_state.h"

#include "lib/string_helpers.h"

namespace quillet {

void SetCurDir(DocumentState& doc, const std::string& st) {
    doc.CurDir = st;
    if (doc.CurDir.empty() || !IsPathSeparator(doc.CurDir.back())) doc.CurDir += kPathSeparator;
}

bool CheckInd(const DocumentState& doc, const std::string& fn) {
    for (int32_t i = 0; i <= doc.LastSubFile && i < kSubFileSlots; ++i) {
        if (doc.SubFiles[static_cast<size_t>(i)] == fn) return true;
    }
    return false;
}

}  // namespace quillet
