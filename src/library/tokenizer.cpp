// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/tokenizer.h"

#include <cstring>
#include <memory>
#include <vector>

#include "library/sqlite_db.h"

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
// What may open or close a plain word: quotes and brackets, and a sentence's stops.
bool IsOpener(char c) {
    return c == '"' || c == '\'' || c == '`' || c == '(' || c == '[' || c == '{';
}
bool IsCloser(char c) {
    return c == '"' || c == '\'' || c == '`' || c == ')' || c == ']' || c == '}' || c == ',' ||
           c == ';' || c == ':' || c == '.';
}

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
        if (IsOpener(t.front())) {
            t.remove_prefix(1);
            again = true;
        } else if (StartsWith(t, "\xE2\x80\x98") || StartsWith(t, "\xE2\x80\x9C")) {
            t.remove_prefix(3);  // ‘ “
            again = true;
        }
        if (t.empty()) break;
        if (IsCloser(t.back())) {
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
    // Most chunks are plain words, with a quote, bracket or stop around them.
    {
        size_t from = 0, to = chunk.size();
        while (from < to && IsOpener(chunk[from])) ++from;
        while (to > from && IsCloser(chunk[to - 1])) --to;
        bool plain = true;
        for (size_t i = from; i < to && plain; ++i) plain = IsAlnum(chunk[i]);
        if (plain) return {};
    }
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

// Goes along the text beside unicode61's words: each blank-separated chunk that is an
// option or symbol gives its whole token too (in a query, instead of its words).
struct Stream {
    void* ctx = nullptr;
    int (*token)(void*, int, const char*, int, int, int) = nullptr;
    const char* text = nullptr;
    int n = 0;
    bool query = false;
    int pos = 0;  // chunks before this are done
    // The chunk of the last word.
    int start = 0, end = -1;
    std::string whole;
    bool joined = false;
    bool emitted = false;  // a word was passed on

    bool Typed() const { return !whole.empty() && query && !joined; }

    // The whole token of the chunk whose words were passed on.
    int Finish() {
        int rc = SQLITE_OK;
        if (end >= 0 && !whole.empty() && !query)
            rc = token(ctx, FTS5_TOKEN_COLOCATED, whole.data(), static_cast<int>(whole.size()),
                       start, end);
        end = -1;
        whole.clear();
        return rc;
    }

    // Chunks without a word from `pos` up to `limit`: a symbol gets a place of its own.
    int Bare(int limit) {
        int rc = SQLITE_OK;
        while (pos < limit && rc == SQLITE_OK) {
            if (IsBlank(text[pos])) {
                ++pos;
                continue;
            }
            int from = pos;
            while (pos < n && !IsBlank(text[pos])) ++pos;
            if (pos > limit) {  // the chunk of the coming word
                pos = from;
                break;
            }
            std::string w =
                SymbolToken(std::string_view(text + from, static_cast<size_t>(pos - from)));
            if (w.empty()) continue;
            // In a document beside the word before it, when there is one.
            rc = token(ctx, !query && emitted ? FTS5_TOKEN_COLOCATED : 0, w.data(),
                       static_cast<int>(w.size()), from, pos);
            emitted = true;
        }
        return rc;
    }

    int Word(int flags, const char* t, int len, int s, int e) {
        if (end < 0 || s >= end) {
            int rc = Finish();
            if (rc == SQLITE_OK) rc = Bare(s);
            if (rc != SQLITE_OK) return rc;
            start = pos;
            while (start < s && IsBlank(text[start])) ++start;
            end = e;
            while (end < n && !IsBlank(text[end])) ++end;
            pos = end;
            // Most chunks are the word alone, which gives no whole token.
            joined = false;
            if (start == s && end == e)
                whole.clear();
            else
                whole = SymbolToken(
                    std::string_view(text + start, static_cast<size_t>(end - start)), &joined);
            // A typed option or symbol is looked for whole, never as its letters.
            if (Typed())
                return token(ctx, 0, whole.data(), static_cast<int>(whole.size()), start, end);
        }
        if (Typed()) return SQLITE_OK;
        emitted = true;
        return token(ctx, flags, t, len, s, e);
    }
};

int Pass(void* ctx, int flags, const char* t, int len, int s, int e) {
    return static_cast<Stream*>(ctx)->Word(flags, t, len, s, e);
}

int Tokenize(Fts5Tokenizer* p, void* ctx, int flags, const char* text, int n,
             int (*token)(void*, int, const char*, int, int, int)) {
    auto* t = reinterpret_cast<Tokenizer*>(p);
    Stream s;
    s.ctx = ctx;
    s.token = token;
    s.text = text;
    s.n = n;
    s.query = (flags & FTS5_TOKENIZE_QUERY) != 0;
    int rc = t->base.xTokenize(t->inner, &s, flags, text, n, Pass);
    if (rc == SQLITE_OK) rc = s.Finish();
    if (rc == SQLITE_OK) rc = s.Bare(n);
    return rc;
}

}  // namespace

void RegisterTokenizer(sqlite3* db) {
    fts5_api* api = Fts5Api(db);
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

std::vector<std::string> QueryTokens(sqlite3* db, std::string_view text) {
    std::vector<std::string> out;
    fts5_api* api = Fts5Api(db);
    void* user = nullptr;
    fts5_tokenizer tokenizer{};
    if (!api || api->xFindTokenizer(api, kTokenizerName, &user, &tokenizer) != SQLITE_OK)
        return out;
    // The full-text tables' own options.
    const char* args[] = {"remove_diacritics", "2"};
    Fts5Tokenizer* t = nullptr;
    if (tokenizer.xCreate(user, args, 2, &t) != SQLITE_OK) return out;
    tokenizer.xTokenize(t, &out, FTS5_TOKENIZE_QUERY, text.data(), static_cast<int>(text.size()),
                        [](void* ctx, int flags, const char* token, int n, int, int) {
                            if (!(flags & FTS5_TOKEN_COLOCATED))
                                static_cast<std::vector<std::string>*>(ctx)->emplace_back(
                                    token, static_cast<size_t>(n));
                            return SQLITE_OK;
                        });
    tokenizer.xDelete(t);
    return out;
}

}  // namespace quillet
