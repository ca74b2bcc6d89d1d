#include "core/node_reader.h"

#include <algorithm>
#include <cstring>

#include "core/header_fields.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

namespace {

// Marks menu entries blue and cross-reference labels red; positions are 0-based here.
void MarkLinks(Engine& e, const std::string& T) {
    DocumentView& v = e.view;
    const size_t n = T.size();
    size_t s = T.find('*');
    while (s != std::string::npos) {
        // A star as the node's very first character is never a link.
        if (s > 0) {
            if (T[s - 1] == '\n' && s + 1 < n && T[s + 1] == ' ') {
                size_t eol = T.find('\n', s + 1);
                if (eol != std::string::npos) {
                    size_t colon = T.find(':', s);
                    if (colon < eol && colon + 1 < eol && (T[colon + 1] == ':' || T[colon + 1] == ' ')) {
                        e.surface.RaiseBlind();
                        v.SetSelStart(static_cast<int32_t>(s + 2));
                        v.SetSelLength(static_cast<int32_t>(colon - s - 2));
                        v.SetSelColor(kColorBlue);
                        v.SetSelUnderline(true);
                        v.SetSelStart(0);
                        s = eol;
                    }
                }
                // A star that opens a line and is followed by a blank is never a reference.
            } else if (s + 5 < n && LowerChar(T[s + 1]) == 'n' && LowerChar(T[s + 2]) == 'o' &&
                       LowerChar(T[s + 3]) == 't' && LowerChar(T[s + 4]) == 'e' && T[s + 5] == ' ') {
                size_t colon = T.find(':', s + 6);
                // Without a colon after it the star marks nothing; the scan moves on.
                if (colon != std::string::npos) {
                    v.SetSelStart(static_cast<int32_t>(s + 6));
                    v.SetSelLength(static_cast<int32_t>(colon - s - 6));
                    v.SetSelColor(kColorRed);
                    v.SetSelUnderline(true);
                    s = colon;
                }
            }
        }
        s = T.find('*', s + 1);
    }
    v.SetSelStart(0);
}

}  // namespace

void ReadSection(Engine& e, int32_t start) {
    DocumentState& d = *e.doc;
    std::string_view text = d.FileText.view();
    size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    size_t p = from < text.size() ? text.find('\x1f', from) : std::string::npos;
    if (p == std::string::npos) {
        e.dialogs.MessageBox("Invalid file format");
        return;
    }
    size_t q = text.find('\x1f', p + 1);
    if (q == std::string::npos) q = text.size();
    // From after the separator, leaving out the character just before the next one.
    size_t len = q >= p + 2 ? q - p - 2 : 0;
    std::string T(text.substr(p + 1, len));

    d.NextNode.clear();
    d.PrevNode.clear();
    d.UpNode.clear();
    size_t eol = T.size() > 2 ? T.find('\n', 2) : std::string::npos;
    if (eol == std::string::npos) {
        e.dialogs.MessageBox(kInvalidFormat);
        return;
    }
    // Starting at the third character skips the line break after the separator.
    std::string H = StripCr(std::string_view(T).substr(2, eol - 2));
    HeaderResult r = ForEachHeaderField(H, [&](std::string_view key, std::string_view value) {
        if (KeyIs(key, "next")) {
            d.NextNode = std::string(value);
        } else if (KeyIs(key, "prev")) {
            d.PrevNode = std::string(value);
        } else if (KeyIs(key, "up")) {
            d.UpNode = std::string(value);
        }
        return true;
    });
    if (r == HeaderResult::Invalid) {
        e.dialogs.MessageBox(kInvalidFormat);
        return;
    }
    auto stat = [&](const std::string& ptr) -> int16_t {
        return (!ptr.empty() && ptr != d.CurNode) ? -1 : 0;
    };
    e.commands.SetPrevious(stat(d.PrevNode));
    e.commands.SetNext(stat(d.NextNode));
    e.commands.SetUp(stat(d.UpNode));

    d.NodeText = T;
    e.view.SetCoding(d.Coding);
    e.view.SetText(T);
    MarkLinks(e, T);
}

}  // namespace quillet
