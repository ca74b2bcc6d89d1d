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

// The words of `text`, and `folded`, the text in ASCII lower case they are read from.
std::vector<Word> Words(std::string_view text, std::string& folded) {
    folded.assign(text);
    for (char& c : folded) c = Lower(c);
    std::vector<Word> out;
    size_t i = 0;
    while (i < text.size()) {
        if (!IsWordByte(text[i])) {
            ++i;
            continue;
        }
        size_t from = i;
        while (i < text.size() && IsWordByte(text[i])) ++i;
        out.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(i)});
    }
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
        for (size_t i = 0; i < ws.size(); ++i) {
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
        size_t i = 0;
        while (i < text.size()) {
            if (IsBlank(text[i])) {
                ++i;
                continue;
            }
            size_t from = i;
            while (i < text.size() && !IsBlank(text[i])) ++i;
            std::string_view chunk = text.substr(from, i - from);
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
