// SPDX-License-Identifier: GPL-3.0-or-later
// Words a question carries that manuals do not look for (how, do, I, the ...), and words
// that manuals write otherwise than readers type them (column / field, whitespace /
// white space): both kept as data in synonyms.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// `word` in ASCII lower case is a question or stop word.
bool IsStopWord(std::string_view word);

// What manuals write for `word` (in ASCII lower case), each a word or a phrase.
const std::vector<std::string>& SynonymsOf(std::string_view word);

// The inflections of an English word that are looked for with it (loop: loops, looping,
// looped), `word` itself first; a word with other than ASCII letters gives only itself.
std::vector<std::string> WordForms(const std::string& word);

}  // namespace quillet
