// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's language for man pages, read from the environment as the man tools read
// it: LANGUAGE's list (unless the locale is C or POSIX), then LC_ALL, LC_MESSAGES or LANG.
// A translated page lives in a folder named for its language beside the manN folders
// (/usr/share/man/de/man1/ls.1.gz); "de_DE.UTF-8" also finds "de_DE" and "de".
#pragma once

#include <string>
#include <vector>

namespace quillet {

struct PageLanguages {
    // The folder names to look in, most wanted first ("de_DE.UTF-8", "de_DE", "de");
    // none for a reader of English.
    std::vector<std::string> folders;
    // The reader's locale as man's --locale takes it ("de_DE.UTF-8"), "" for English.
    std::string locale;
};

// From the variables' values (null or "" when unset).
PageLanguages PageLanguagesOf(const char* language, const char* lcAll, const char* lcMessages,
                              const char* lang);
// From this process's environment, as it is now.
PageLanguages ReaderPageLanguages();

// Whether the environment's locale is one the C library can set (a locale named but not
// installed makes the man tools fall back to plain ASCII).
bool ReaderLocaleInstalled();

}  // namespace quillet
