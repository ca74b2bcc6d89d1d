#include "nav/link_following.h"

#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

namespace {

// 1-based access to the node text.
char At(const std::string& T, int64_t pos) {
    return (pos >= 1 && pos <= static_cast<int64_t>(T.size())) ? T[static_cast<size_t>(pos - 1)] : '\0';
}

// The target after a label: from the second character after the colon at c up to a "."
// or "," outside parentheses. A "." ends it only before a blank, TAB, line end, ")" or
// the end of the text, since node names may hold periods. Nothing when the text ends first.
std::optional<std::string> TargetScan(const std::string& T, int64_t c) {
    const int64_t len = static_cast<int64_t>(T.size());
    bool paren = false;
    std::string target;
    for (int64_t i = c + 2; i <= len; ++i) {
        char ch = At(T, i);
        if (paren) {
            if (ch == ')') paren = false;
        } else {
            if (ch == ',') return target;
            if (ch == '.') {
                char next = At(T, i + 1);
                if (i == len || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == ')') {
                    return target;
                }
            }
            if (ch == '(') paren = true;
        }
        target += ch;
    }
    return std::nullopt;
}

int64_t FindFrom(const std::string& T, char ch, int64_t from) {
    if (from < 1) from = 1;
    if (from > static_cast<int64_t>(T.size())) return 0;
    size_t p = T.find(ch, static_cast<size_t>(from - 1));
    return p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}

}  // namespace

std::string NormalizeTarget(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        char c = (ch == '\n' || ch == '\r') ? ' ' : ch;
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

LinkResult LinkTarget(const std::string& T, int32_t selStart, uint32_t color) {
    LinkResult r;
    if (color == kColorBlue) {
        int64_t n = selStart;
        while (n >= 1 && At(T, n) != '*') --n;
        if (n < 1) {
            r.invalidFormat = true;
            return r;
        }
        int64_t b = n + 2;
        int64_t c = FindFrom(T, ':', b);
        if (c == 0) return r;
        if (At(T, c + 1) == ':') {
            r.target = NormalizeTarget(T.substr(static_cast<size_t>(b - 1), static_cast<size_t>(c - b)));
            return r;
        }
        std::optional<std::string> raw = TargetScan(T, c);
        if (!raw) return r;
        // A target of blanks only is no target; an empty one means the Top node.
        if (!raw->empty() && raw->find_first_not_of(" \r\n") == std::string::npos) return r;
        r.target = NormalizeTarget(*raw);
        return r;
    }
    if (color == kColorRed) {
        int64_t c = FindFrom(T, ':', selStart);
        if (c == 0) return r;
        if (At(T, c + 1) == ':') {
            int64_t n = selStart;
            bool found = false;
            static const char kNote[] = "*note ";
            while (n - 4 >= 1) {
                bool same = true;
                for (int64_t k = 0; k < 6 && same; ++k) same = LowerChar(At(T, n - 4 + k)) == kNote[k];
                if (same) {
                    found = true;
                    break;
                }
                --n;
            }
            if (!found || c < n + 2) return r;
            r.target = NormalizeTarget(T.substr(static_cast<size_t>(n + 1), static_cast<size_t>(c - n - 2)));
            return r;
        }
        std::optional<std::string> raw = TargetScan(T, c);
        if (raw) r.target = NormalizeTarget(*raw);
    }
    return r;
}

void RichText_MouseUp(Engine& e, int button, int, int32_t x, int32_t y) {
    if (button == 1) {
        std::optional<uint32_t> color = e.view.SelColor();
        if (!color || (*color != kColorBlue && *color != kColorRed)) return;
        LinkResult r = LinkTarget(e.doc->NodeText, e.view.SelStart(), *color);
        if (r.invalidFormat) {
            e.dialogs.MessageBox("Invalid file format");
            return;
        }
        if (r.target) GoToNode(e, *r.target, -1);
    } else if (button == 2) {
        e.surface.PopupEditMenu(e.surface.DocumentPageLeft() + x, e.surface.DocumentPageTop() + y);
    }
}

}  // namespace quillet
