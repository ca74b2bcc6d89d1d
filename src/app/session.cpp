// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"

#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/capped_read.h"
#include "app/document_tab.h"
#include "app/pages/document_page.h"
#include "core/info_path.h"
#include "core/node_jump.h"
#include "core/node_ref.h"
#include "platform/file_access.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

namespace {

// The file a kept document was read from: its name as given, or compressed.
std::string KeptPath(const SessionTab& t) {
    // Joined without a separator, so dir has to end in its own slash: "/usr/share/info/" and
    // "coreutils.info".
    std::string path = t.dir + t.file;
    if (IsRegularFile(path)) return path;
    // Tried second: where both files exist, the uncompressed one wins.
    if (IsRegularFile(path + ".gz")) return path + ".gz";
    return std::string();
}

}  // namespace

std::string DefaultSessionPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    // Only an absolute path counts; a relative or empty value is treated as if the variable were
    // not set.
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.local/state";
    }
    return base + "/Quillet/session";
}

std::optional<SessionTab> CaptureTab(DocumentTab& tab, FileSystem& files) {
    Engine& e = tab.engine();
    const DocumentState& d = *e.doc;
    // History entries count from 1, so a position below 1 means that no node is shown.
    if (d.HistLen == 0 || d.HistPos < 1 || d.CurFile.empty()) return std::nullopt;
    SessionTab t;
    t.dir = d.CurDir;
    t.file = d.DocumentFile();
    // The "dir" node is kept without a stamp, and CheckTab passes it without looking for a file.
    if (t.file != "dir") {
        // When no time can be read the stamp stays empty, and CheckTab then skips the comparison.
        if (std::optional<std::string> stamp = files.ModifiedText(d.MainPath)) t.stamp = *stamp;
    }
    t.node = d.ShownNode.node;
    RichTextView& v = tab.Document().View();
    t.top = std::max(0, v.TopOffset());
    t.caret = std::max(0, v.SelStart());
    t.selection = std::max(0, v.SelLength());
    t.historyPos = d.HistPos;
    for (int i = 1; i <= d.HistLen; ++i)
        t.history.push_back(FormatNodeRef(d.History[static_cast<size_t>(i)]));
    return t;
}

// Tests in order that the file is there, that its time can be read and that the time equals the
// kept stamp. QT_TRANSLATE_NOOP only marks the word for translation: the caller gets the English
// source text and has to translate it.
std::string CheckTab(const SessionTab& kept, FileSystem& files) {
    if (kept.file == "dir") return std::string();
    std::string path = KeptPath(kept);
    if (path.empty()) return QT_TRANSLATE_NOOP("quillet::Session", "gone");
    std::optional<std::string> stamp = files.ModifiedText(path);
    if (!stamp) return QT_TRANSLATE_NOOP("quillet::Session", "unreadable");
    if (!kept.stamp.empty() && *stamp != kept.stamp)
        return QT_TRANSLATE_NOOP("quillet::Session", "changed");
    return std::string();
}

bool RestoreTab(DocumentTab& tab, const SessionTab& kept) {
    Engine& e = tab.engine();
    SetCurDir(*e.doc, kept.dir);
    // Opens the node before anything else is restored, since the offsets below are measured
    // against its text.
    if (!GoToNode(e, NodeRef::InFile(kept.file, kept.node), true)) return false;
    DocumentState& d = *e.doc;
    // The history as it was, the node shown being its current entry.
    if (!kept.history.empty() && kept.historyPos >= 1 &&
        kept.history.size() < static_cast<size_t>(kHistorySlots)) {
        // Slot 0 stays unused: ++n puts the first entry in slot 1. That is why the kept list must
        // be shorter than kHistorySlots, not just as long.
        int n = 0;
        for (const std::string& entry : kept.history) {
            std::optional<NodeRef> ref = ParseNodeRef(entry);
            if (!ref) return true;  // the node is shown; its history starts anew
            d.History[static_cast<size_t>(++n)] = *ref;
        }
        d.HistLen = static_cast<int16_t>(n);
        d.HistPos = static_cast<int16_t>(kept.historyPos);
        d.ShownEntry = d.HistPos;
        ShowHistoryStates(e);
    }
    RichTextView& v = tab.Document().View();
    auto size = static_cast<int32_t>(d.NodeText.size());
    v.SetSelStart(std::min(kept.caret, size));
    // Both values are held to the text as it is now. With 100 bytes, caret 95 and selection 20
    // give a selection of 5; caret 120 becomes 100 with nothing selected.
    v.SetSelLength(std::min(kept.selection, size - std::min(kept.caret, size)));
    tab.PlaceWhenShown(std::min(kept.top, size));
    return true;
}

// `out` is written only when the result is Read. A file that ReadCapped does not deliver gives
// None, and the caller starts without a session.
SessionRead ReadSessionFile(const std::string& path, Session& out) {
    std::string text;
    if (!ReadCapped(path, kSessionFileLimit, text)) return SessionRead::None;
    std::optional<Session> s = ParseSession(text);
    if (!s) {
        // The error code keeps rename from throwing; Damaged is returned whether or not the file
        // could be moved. Moved aside, it is not overwritten by the next session written.
        std::error_code ec;
        std::filesystem::rename(path, path + ".damaged", ec);
        return SessionRead::Damaged;
    }
    out = std::move(*s);
    return SessionRead::Read;
}

bool WriteSessionFile(FileSystem& files, const std::string& path, const Session& s) {
    // Not looked at afterwards: if the folder could not be made the write below fails, and its
    // result is the one returned.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return static_cast<bool>(files.WriteReplacing(path, FormatSession(s)));
}

}  // namespace quillet
