// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/hit_finder.h"

#include <algorithm>
#include <unordered_map>

#include "library/tokenizer.h"

namespace quillet {

namespace {

bool IsWordByte(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80;
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct Word {
    uint32_t start, end;
};

// Per byte: whether it is part of a word, and the byte in ASCII lower case. Long
// reference nodes are read through for every result shown, so each byte costs one look.
struct ByteTable {
    bool word[256];
    char lower[256];
    ByteTable() {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            word[b] = IsWordByte(c);
            lower[b] = Lower(c);
        }
    }
};
const ByteTable kBytes;

// The words of `text`, and `folded`, the text in ASCII lower case they are read from.
std::vector<Word> Words(std::string_view text, std::string& folded) {
    folded.resize(text.size());
    std::vector<Word> out;
    out.reserve(text.size() / 6);
    bool in = false;
    uint32_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        folded[i] = kBytes.lower[b];
        const bool w = kBytes.word[b];
        if (w && !in) from = static_cast<uint32_t>(i);
        if (!w && in) out.push_back({from, static_cast<uint32_t>(i)});
        in = w;
    }
    if (in) out.push_back({from, static_cast<uint32_t>(text.size())});
    return out;
}

}  // namespace

FormPattern PatternOf(std::string_view typed, bool prefix) {
    FormPattern p;
    p.prefix = prefix;
    if (typed.find(' ') == std::string_view::npos) {
        bool joined = false;
        std::string whole = SymbolToken(typed, &joined);
        if (!whole.empty() && !joined) {
            p.symbol = whole;
            return p;
        }
    }
    std::string folded;
    for (const Word& w : Words(typed, folded))
        p.words.push_back(folded.substr(w.start, w.end - w.start));
    return p;
}

std::vector<FoundForm> FindForms(std::string_view text, const std::vector<FormPattern>& forms) {
    std::vector<FoundForm> out;
    bool words = false, symbols = false;
    std::unordered_map<std::string_view, std::vector<int>> byFirst;  // whole first words
    std::vector<int> prefixes;                                       // one-word prefixes
    for (size_t f = 0; f < forms.size(); ++f) {
        const FormPattern& p = forms[f];
        if (!p.symbol.empty()) {
            symbols = true;
        } else if (!p.words.empty()) {
            words = true;
            if (p.prefix && p.words.size() == 1)
                prefixes.push_back(static_cast<int>(f));
            else
                byFirst[p.words[0]].push_back(static_cast<int>(f));
        }
    }
    if (words) {
        std::string folded;
        std::vector<Word> ws = Words(text, folded);
        auto word = [&](size_t k) {
            return std::string_view(folded).substr(ws[k].start, ws[k].end - ws[k].start);
        };
        auto matches = [&](const FormPattern& p, size_t at) {
            if (at + p.words.size() > ws.size()) return false;
            for (size_t k = 0; k < p.words.size(); ++k) {
                std::string_view w = word(at + k);
                bool last = k + 1 == p.words.size();
                if (last && p.prefix ? w.substr(0, p.words[k].size()) != p.words[k]
                                     : w != p.words[k])
                    return false;
            }
            return true;
        };
        // The first bytes of the forms' first words: most words of a text begin with
        // none of them, and are passed over without a look-up.
        bool first[256] = {};
        for (const auto& [w, fs] : byFirst) first[static_cast<unsigned char>(w[0])] = true;
        for (int f : prefixes)
            first[static_cast<unsigned char>(forms[static_cast<size_t>(f)].words[0][0])] = true;
        for (size_t i = 0; i < ws.size(); ++i) {
            if (!first[static_cast<unsigned char>(folded[ws[i].start])]) continue;
            auto it = byFirst.find(word(i));
            if (it != byFirst.end()) {
                for (int f : it->second) {
                    const FormPattern& p = forms[static_cast<size_t>(f)];
                    if (matches(p, i))
                        out.push_back({f, ws[i].start, ws[i + p.words.size() - 1].end});
                }
            }
            for (int f : prefixes) {
                if (matches(forms[static_cast<size_t>(f)], i))
                    out.push_back({f, ws[i].start, ws[i].end});
            }
        }
    }
    if (symbols) {
        // The symbols' first bytes in either case: a chunk holding none of them is no
        // symbol looked for, and is passed over without being read as a token.
        bool first[256] = {};
        for (const FormPattern& p : forms) {
            if (p.symbol.empty()) continue;
            char c = p.symbol[0];
            first[static_cast<unsigned char>(c)] = true;
            if (c >= 'a' && c <= 'z') first[static_cast<unsigned char>(c - 'a' + 'A')] = true;
        }
        size_t i = 0;
        while (i < text.size()) {
            if (IsBlank(text[i])) {
                ++i;
                continue;
            }
            size_t from = i;
            while (i < text.size() && !IsBlank(text[i])) ++i;
            std::string_view chunk = text.substr(from, i - from);
            if (std::none_of(chunk.begin(), chunk.end(),
                             [&](char c) { return first[static_cast<unsigned char>(c)]; }))
                continue;
            std::string whole = SymbolToken(chunk);
            if (whole.empty()) continue;
            for (size_t f = 0; f < forms.size(); ++f) {
                if (forms[f].symbol != whole) continue;
                // The symbol's own bytes, without the quotes or stop around it.
                size_t at = 0;
                while (at < chunk.size() && Lower(chunk[at]) != whole[0]) ++at;
                size_t s = at < chunk.size() ? from + at : from;
                size_t e = std::min(i, s + whole.size());
                out.push_back(
                    {static_cast<int>(f), static_cast<uint32_t>(s), static_cast<uint32_t>(e)});
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const FoundForm& a, const FoundForm& b) { return a.start < b.start; });
    }
    return out;
}

}  // namespace quillet
