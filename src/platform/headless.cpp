#include "headless.h"

#include <algorithm>

namespace quillet {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

void MemoryDocumentView::SetText(const std::string& bytes) {
    text_ = bytes;
    color_.assign(text_.size(), kColorBlack);
    underline_.assign(text_.size(), false);
    selStart_ = 0;
    selLength_ = 0;
}

void MemoryDocumentView::SetSelStart(int32_t offset) {
    int32_t len = static_cast<int32_t>(text_.size());
    selStart_ = std::clamp(offset, 0, len);
    selLength_ = 0;
}

void MemoryDocumentView::SetSelLength(int32_t length) {
    int32_t len = static_cast<int32_t>(text_.size());
    selLength_ = std::clamp(length, 0, len - selStart_);
}

std::string MemoryDocumentView::SelText() const {
    return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

std::optional<uint32_t> MemoryDocumentView::SelColor() const {
    if (text_.empty()) return kColorBlack;
    if (selLength_ == 0) {
        // The character before the caret, or the one after it at the start of a line.
        size_t at = static_cast<size_t>(selStart_);
        if (at == 0 || text_[at - 1] == '\n') {
            if (at >= text_.size()) at = text_.size();
            else return color_[at];
        }
        return color_[at - 1];
    }
    uint32_t first = color_[static_cast<size_t>(selStart_)];
    for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) {
        if (color_[static_cast<size_t>(i)] != first) return std::nullopt;
    }
    return first;
}

void MemoryDocumentView::SetSelColor(uint32_t bgr) {
    for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) color_[static_cast<size_t>(i)] = bgr;
    if (onColor) onColor(selStart_, selLength_, bgr);
}

void MemoryDocumentView::SetSelUnderline(bool on) {
    for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) underline_[static_cast<size_t>(i)] = on;
}

void MemoryDocumentView::SetSelFontName(const std::string& name) { fontName = name; }
void MemoryDocumentView::SetSelFontSize(int16_t points) { fontSize = points; }

int32_t MemoryDocumentView::Find(const std::string& text, int32_t start, int options) {
    if (text.empty() || start < 0 || static_cast<size_t>(start) > text_.size()) return -1;
    bool matchCase = (options & kFindMatchCase) != 0;
    auto eq = [matchCase](char a, char b) { return matchCase ? a == b : Lower(a) == Lower(b); };
    auto it = std::search(text_.begin() + start, text_.end(), text.begin(), text.end(), eq);
    if (it == text_.end()) return -1;
    int32_t at = static_cast<int32_t>(it - text_.begin());
    selStart_ = at;
    selLength_ = static_cast<int32_t>(text.size());
    return at;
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
