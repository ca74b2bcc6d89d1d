// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/tokenizer.h"

#include <cstring>
#include <memory>
#include <vector>

namespace quillet {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsAlnum(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80;
}
bool IsLetter(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(std::string_view s, const char* p) {
    return s.size() >= std::strlen(p) && s.compare(0, std::strlen(p), p) == 0;
}
bool EndsWith(std::string_view s, const char* p) {
    size_t n = std::strlen(p);
    return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}

// Quotes and brackets around a token, and the punctuation that ends a sentence after it.
std::string_view Trimmed(std::string_view t) {
    for (bool again = true; again && !t.empty();) {
        again = false;
        if (std::strchr("\"'`([{", t.front())) {
            t.remove_prefix(1);
            again = true;
        } else if (StartsWith(t, "\xE2\x80\x98") || StartsWith(t, "\xE2\x80\x9C")) {
            t.remove_prefix(3);  // ‘ “
            again = true;
        }
        if (t.empty()) break;
        if (std::strchr("\"'`)]},;:.", t.back())) {
            t.remove_suffix(1);
            again = true;
        } else if (EndsWith(t, "\xE2\x80\x99") || EndsWith(t, "\xE2\x80\x9D")) {
            t.remove_suffix(3);  // ’ ”
            again = true;
        }
    }
    return t;
}

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// C-x, M-x, C-M-f, M-DEL: Emacs' names of keys.
bool IsKeyName(std::string_view t) {
    size_t i = 0;
    while (i + 1 < t.size() && (t[i] == 'C' || t[i] == 'M') && t[i + 1] == '-') i += 2;
    if (i == 0) return false;
    std::string_view rest = t.substr(i);
    if (rest.size() == 1) return true;
    for (const char* k : {"DEL", "SPC", "RET", "TAB", "ESC", "LFD"})
        if (rest == k) return true;
    return false;
}

}  // namespace

std::string SymbolToken(std::string_view chunk, bool* joined) {
    if (joined) *joined = false;
    std::string_view t = Trimmed(chunk);
    if (t.size() < 2 || t.size() > 64) return {};
    // An option: -e, --mirror, -exec; its value or a bracket after "=" or "[" is left off.
    if (t[0] == '-' && (IsAlnum(t[1]) || (t.size() > 2 && t[1] == '-' && IsAlnum(t[2])))) {
        size_t end = t.find_first_of("=[");
        t = t.substr(0, end);
        for (char c : t)
            if (!IsAlnum(c) && c != '-' && c != '_') return {};
        return Folded(t);
    }
    if (IsKeyName(t)) return Folded(t);
    // A shell variable: $HOME, $PATH.
    if (t[0] == '$' && IsLetter(t[1])) {
        for (char c : t.substr(1))
            if (!IsAlnum(c) && c != '_') return {};
        return Folded(t);
    }
    bool letters = false, alnum = false, symbol = false, hyphenOnly = true;
    for (char c : t) {
        letters = letters || IsLetter(c);
        alnum = alnum || IsAlnum(c);
        if (!IsAlnum(c)) {
            if (c != '-') hyphenOnly = false;
            if (std::strchr("$@&<>|!#%*?~^=+;", c)) symbol = true;
        }
    }
    // A symbol without letters: $@, $?, 2>&1, &&, >>.
    if (!letters && symbol && t.size() <= 8) return Folded(t);
    // A hyphenated word, run together: back-references is also backreferences.
    if (letters && hyphenOnly && IsLetter(t[0]) && t.find('-') != std::string_view::npos &&
        t.back() != '-') {
        std::string out;
        for (char c : t)
            if (c != '-') out += Lower(c);
        if (joined) *joined = true;
        return out;
    }
    return {};
}

namespace {

struct Word {
    std::string text;
    int start, end, flags;
};

struct Collector {
    std::vector<Word> words;
};

int Collect(void* ctx, int flags, const char* token, int n, int start, int end) {
    static_cast<Collector*>(ctx)->words.push_back(
        Word{std::string(token, static_cast<size_t>(n)), start, end, flags});
    return SQLITE_OK;
}

struct Tokenizer {
    fts5_tokenizer base{};
    Fts5Tokenizer* inner = nullptr;
};

// The unicode61 tokenizer this one wraps, found once per connection.
struct Wrapped {
    fts5_tokenizer base{};
    void* user = nullptr;
};

int Create(void* user, const char** args, int nArgs, Fts5Tokenizer** out) {
    auto* w = static_cast<Wrapped*>(user);
    auto t = std::make_unique<Tokenizer>();
    t->base = w->base;
    int rc = t->base.xCreate(w->user, args, nArgs, &t->inner);
    if (rc != SQLITE_OK) return rc;
    *out = reinterpret_cast<Fts5Tokenizer*>(t.release());
    return SQLITE_OK;
}

void Delete(Fts5Tokenizer* p) {
    auto* t = reinterpret_cast<Tokenizer*>(p);
    t->base.xDelete(t->inner);
    delete t;
}

int Tokenize(Fts5Tokenizer* p, void* ctx, int flags, const char* text, int n,
             int (*token)(void*, int, const char*, int, int, int)) {
    auto* t = reinterpret_cast<Tokenizer*>(p);
    Collector words;
    int rc = t->base.xTokenize(t->inner, &words, flags, text, n, Collect);
    if (rc != SQLITE_OK) return rc;
    const bool query = (flags & FTS5_TOKENIZE_QUERY) != 0;
    size_t w = 0;
    int i = 0;
    while (i < n && rc == SQLITE_OK) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        int start = i;
        while (i < n && !IsBlank(text[i])) ++i;
        std::string_view chunk(text + start, static_cast<size_t>(i - start));
        bool joined = false;
        std::string whole = SymbolToken(chunk, &joined);
        size_t first = w;
        while (w < words.words.size() && words.words[w].start < i) ++w;
        if (!whole.empty() && query && !joined) {
            // A typed option or symbol is looked for whole, never as its letters.
            rc = token(ctx, 0, whole.data(), static_cast<int>(whole.size()), start, i);
            continue;
        }
        for (size_t k = first; k < w && rc == SQLITE_OK; ++k) {
            const Word& x = words.words[k];
            rc =
                token(ctx, x.flags, x.text.data(), static_cast<int>(x.text.size()), x.start, x.end);
        }
        if (whole.empty() || query || rc != SQLITE_OK) continue;
        // Beside the chunk's first word, or in a place of its own when it has none.
        rc = token(ctx, first < w ? FTS5_TOKEN_COLOCATED : 0, whole.data(),
                   static_cast<int>(whole.size()), start, i);
    }
    return rc;
}

}  // namespace

void RegisterTokenizer(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) != SQLITE_OK) return;
    sqlite3_bind_pointer(st, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(st);
    sqlite3_finalize(st);
    if (!api) return;
    auto w = std::make_unique<Wrapped>();
    if (api->xFindTokenizer(api, "unicode61", &w->user, &w->base) != SQLITE_OK) return;
    fts5_tokenizer mine{Create, Delete, Tokenize};
    Wrapped* raw = w.release();
    if (api->xCreateTokenizer(api, kTokenizerName, raw, &mine,
                              [](void* p) { delete static_cast<Wrapped*>(p); }) != SQLITE_OK) {
        delete raw;
    }
}

}  // namespace quillet
