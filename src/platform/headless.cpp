#include "platform/headless.h"

#include <algorithm>
#include <utility>

namespace quillet {

void MemoryDocumentView::Show(const std::string& bytes, ShownText shown) {
    text_ = bytes;
    shown_ = std::move(shown);
    highlighted_ = ByteRange{};
    selStart_ = 0;
    selLength_ = 0;
}

void MemoryDocumentView::SetSelStart(int32_t offset) {
    int32_t len = static_cast<int32_t>(text_.size());
    selStart_ = std::clamp(offset, 0, len);
    selLength_ = 0;
}

void MemoryDocumentView::ShowLine(int32_t start, int32_t end) {
    SetSelStart(start);
    scrolledTo_ = selStart_;
    highlighted_ = ByteRange{selStart_, std::clamp(end, selStart_, static_cast<int32_t>(text_.size())) - selStart_};
}

void MemoryDocumentView::SetSelLength(int32_t length) {
    int32_t len = static_cast<int32_t>(text_.size());
    selLength_ = std::clamp(length, 0, len - selStart_);
}

std::string MemoryDocumentView::SelText() const {
    return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

int32_t MemoryDocumentView::Find(const std::string& text, int32_t start, bool matchCase) {
    if (start < 0) return -1;
    size_t at = FindShownText(text_, text, static_cast<size_t>(start), matchCase, MarkupRanges(shown_));
    if (at == std::string::npos) return -1;
    selStart_ = static_cast<int32_t>(at);
    selLength_ = static_cast<int32_t>(text.size());
    return selStart_;
}

ReadOutcome MemoryFileSystem::ReadWhole(const std::string& name, std::string& out) {
    ReadOutcome r;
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
    if (IsGzip(data)) {
        std::shared_ptr<const TextBuffer> plain;
        if (!Gunzip(data, plain)) {
            r.status = ReadStatus::Failed;
            return r;
        }
        out.assign(plain->view());
    } else {
        out = data;
    }
    r.status = ReadStatus::Ok;
    r.actualPath = path;
    return r;
}

std::optional<std::string> MemoryFileSystem::ModifiedText(const std::string& path) {
    if (files.count(path)) return std::string("01/01/26 00:00:00");
    return std::nullopt;
}

bool MemoryFileSystem::WriteReplacing(const std::string& path, const std::string& data) {
    files[path] = data;
    return true;
}

void RecordingDialogs::MessageBox(const std::string& text) {
    messages.push_back(text);
    if (sink) sink(text);
}

std::string RecordingDialogs::InputBox(const std::string& prompt, const std::string&) {
    prompts.push_back(prompt);
    if (answers.empty()) return std::string();
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
}

}  // namespace quillet
