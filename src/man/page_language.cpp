// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/page_language.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace quillet {
namespace {

bool Set(const char* v) { return v && *v; }

// English needs no folder of its own: the manN folders hold it. A name that could lead
// out of the man path's folders, or into man's options, is no language either.
bool Untranslated(const std::string& locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0 ||
           locale.find('/') != std::string::npos || locale[0] == '.' || locale[0] == '-';
}

// "de_DE.UTF-8@euro": the name as written, then without its codeset, without its
// territory, and the bare language, as the C library's message look-up drops them.
void AddForms(const std::string& locale, std::vector<std::string>& out) {
    if (Untranslated(locale)) return;
    const size_t at = locale.find('@');
    const std::string modifier = at == std::string::npos ? "" : locale.substr(at);
    const std::string base = locale.substr(0, at);
    const std::string noCodeset = base.substr(0, base.find('.'));
    const std::string language = noCodeset.substr(0, noCodeset.find('_'));
    for (const std::string& form :
         {locale, noCodeset + modifier, noCodeset, language + modifier, language}) {
        if (!form.empty() && std::find(out.begin(), out.end(), form) == out.end())
            out.push_back(form);
    }
}

}  // namespace

PageLanguages PageLanguagesOf(const char* language, const char* lcAll, const char* lcMessages,
                              const char* lang) {
    PageLanguages out;
    const std::string messages = Set(lcAll)        ? lcAll
                                 : Set(lcMessages) ? lcMessages
                                 : Set(lang)       ? lang
                                                   : "";
    const bool plainC = messages.empty() || messages == "C" || messages == "POSIX";
    if (Set(language) && !plainC) {
        const std::string list = language;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            const std::string entry = list.substr(start, end - start);
            if (out.locale.empty() && !Untranslated(entry)) out.locale = entry;
            AddForms(entry, out.folders);
            start = end + 1;
        }
    }
    if (out.locale.empty() && !Untranslated(messages)) out.locale = messages;
    AddForms(messages, out.folders);
    return out;
}

PageLanguages ReaderPageLanguages() {
    return PageLanguagesOf(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                           std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool ReaderLocaleInstalled() {
    locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!l) return false;
    freelocale(l);
    return true;
}

}  // namespace quillet
