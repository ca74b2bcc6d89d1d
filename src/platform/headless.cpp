// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace quillet {

// Points text_ at the bytes on each call, so a changed keepCharacters takes effect only at the
// next Show. The selection and highlight are reset because their offsets belong to the previous
// text; scrolledTo_ keeps its old value.
void MemoryDocumentView::Show(const std::string& bytes, ShownText shown) {
    if (keepCharacters) {
        own_ = bytes;
        text_ = &own_;
    } else {
        own_.clear();
        text_ = &bytes;
    }
    shown_ = std::move(shown);
    highlighted_ = ByteRange{};
    selStart_ = 0;
    selLength_ = 0;
}

// Drops the selection length too, so a caller sets the start first and the length after it.
void MemoryDocumentView::SetSelStart(int32_t offset) {
    int32_t len = static_cast<int32_t>(text_->size());
    selStart_ = std::clamp(offset, 0, len);
    selLength_ = 0;
}

void MemoryDocumentView::ShowLine(int32_t start, int32_t end) {
    SetSelStart(start);
    scrolledTo_ = selStart_;
    // The second value is a length, not an end: in a 10-byte text, ShowLine(4, 20) gives 4 and 6.
    // An end before the start gives length 0.
    highlighted_ = ByteRange{
        selStart_, std::clamp(end, selStart_, static_cast<int32_t>(text_->size())) - selStart_};
}

void MemoryDocumentView::SetSelLength(int32_t length) {
    int32_t len = static_cast<int32_t>(text_->size());
    // SetSelStart keeps selStart_ within the text, so the upper bound does not fall below zero,
    // which std::clamp needs.
    selLength_ = std::clamp(length, 0, len - selStart_);
}

std::string MemoryDocumentView::SelText() const {
    return text_->substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

// A hit becomes the selection; a miss leaves the earlier one alone. Negative starts are turned
// away first, as the cast to size_t would make them huge.
int32_t MemoryDocumentView::Find(const std::string& text, int32_t start, bool matchCase) {
    if (start < 0) return -1;
    size_t at =
        FindShownText(*text_, text, static_cast<size_t>(start), matchCase, MarkupRanges(shown_));
    if (at == std::string::npos) return -1;
    selStart_ = static_cast<int32_t>(at);
    selLength_ = static_cast<int32_t>(text.size());
    return selStart_;
}

// The exact name wins over the one with ".gz". The content, not the name, decides on inflating, so
// plain bytes stored under a ".gz" name come back unchanged.
ReadOutcome MemoryFileSystem::ReadBuffer(const std::string& name,
                                         std::shared_ptr<const TextBuffer>& out) {
    ReadOutcome r;
    try {
        auto it = files.find(name);
        std::string path = name;
        if (it == files.end()) {
            path = name + ".gz";
            it = files.find(path);
        }
        if (it == files.end()) {
            r.status = ReadStatus::Missing;
            return r;
        }
        const std::string& data = it->second;
        if (data.size() >= kFileSizeLimit) {
            // The status is still Failed here, its default, so the early returns only need a
            // reason.
            r.reason = "the file is too large (2 GiB or more)";
            return r;
        }
        std::unique_ptr<TextBuffer> text;
        if (IsGzip(data)) {
            if (!Gunzip(data, text, r.reason, inflateLimit)) return r;
        } else {
            // The one copy a read makes, as from the disk's cache.
            text = TextBuffer::Allocate(data.size());
            if (!text) {
                r.reason = "out of memory";
                return r;
            }
            std::memcpy(text->data(), data.data(), data.size());
            text->Finish(data.size());
        }
        out = std::move(text);
        r.status = ReadStatus::Ok;
        r.actualPath = path;
    } catch (const std::bad_alloc&) {
        // Copying the path can throw after the status was set to Ok; starting afresh brings back
        // Failed.
        r = ReadOutcome();
        r.reason = "out of memory";
    }
    return r;
}

ReadOutcome MemoryFileSystem::ReadWhole(const std::string& name, std::string& out) {
    std::shared_ptr<const TextBuffer> text;
    ReadOutcome r = ReadBuffer(name, text);
    if (r.status != ReadStatus::Ok) return r;
    try {
        out.assign(text->view());
    } catch (const std::bad_alloc&) {
        // The outcome from ReadBuffer says Ok, so it is replaced when the copy into `out` fails.
        r = ReadOutcome();
        r.reason = "out of memory";
    }
    return r;
}

std::optional<std::string> MemoryFileSystem::ModifiedText(const std::string& path) {
    // A fixed text keeps results repeatable. Only the exact name counts here, without the ".gz"
    // fallback.
    if (files.count(path)) return std::string("01/01/26 00:00:00");
    return std::nullopt;
}

WriteOutcome MemoryFileSystem::WriteReplacing(const std::string& path, const std::string& data) {
    files[path] = data;
    WriteOutcome w;
    w.ok = true;
    return w;
}

void RecordingDialogs::MessageBox(const std::string& text) {
    messages.push_back(text);
    if (sink) sink(text);
}

void RecordingDialogs::Tell(const Message& m) {
    told.push_back(m);
    MessageBox(MessageText(m));
}

bool RecordingDialogs::MessageWithButton(const std::string& text, const std::string& button) {
    MessageBox(text);
    buttons.push_back(button);
    return pressButton;
}

// Each call uses up one answer; with none left the result is empty, and the default text is
// ignored.
std::string RecordingDialogs::InputBox(const std::string& prompt, const std::string&) {
    prompts.push_back(prompt);
    if (answers.empty()) return std::string();
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
}

}  // namespace quillet
