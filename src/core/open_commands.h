// File, Open and File, Change Directory.
#pragma once

#include "core/engine.h"

namespace quillet {

class CommonDialog;

// The Info filter of the Open dialog: Info documents are *.info, *.info.gz and dir here.
extern const char* const kInfoFilter;
extern const char* const kAllFilesFilter;

void mnuOpen_Click(Engine& e, CommonDialog& common);
void mnuCD_Click(Engine& e);

}  // namespace quillet
