// SPDX-License-Identifier: GPL-3.0-or-later
// The Directory of every Info path folder: the dir file of the first folder that has
// one, followed by the entries of the other folders' dir files that it lacks, each
// under its own section heading.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"

namespace quillet {

// `base` with the menu entries of `others` that it does not list (by entry name; the
// first one wins) added at the end of its Top node, grouped under their headings.
std::string MergeDirTexts(std::string_view base, const std::vector<std::string>& others);

// Makes "(dir)" ready to load: finds the folder whose dir file leads (the current
// directory when it has one, else the first Info path folder that has one), and puts
// the merged text in the file cache under that dir file's name. Answers the folder to
// load "dir" from (the current directory when no folder has a dir file).
std::string PrepareDirectory(Engine& e);

// The folder to load a "(file)" reference from: the current directory when any name the
// loader tries exists there, else the first Info path folder holding one, else the
// current directory (where the load then reports the missing file).
std::string FolderFor(Engine& e, const std::string& file);

}  // namespace quillet
