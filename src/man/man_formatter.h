// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages found and formatted by the system's own man tools (man-db with groff, or
// mandoc), run without a shell or a pager, at a given width, within a time and a size.
#pragma once

#include <atomic>
#include <string>

#include "man/man_ref.h"
#include "man/overstrike.h"
#include "platform/message.h"

namespace quillet {

// Which tool formats pages. `Auto` is man-db's man where it is installed, else mandoc.
enum class ManTool { Auto, Man, Mandoc };

// The tool `Auto` stands for on this system (looked for along PATH once), or `Auto`
// itself when neither is installed.
ManTool InstalledManTool();
// Whether mandoc is installed (looked for once).
bool MandocInstalled();

// "man" or "mandoc", as settings name them; anything else is `Auto`.
ManTool ManToolNamed(const std::string& name);

// The reader's choice for the whole program, which requests left at `Auto` follow
// (`Auto`: the installed tool). Any thread may ask.
void SetPreferredManTool(ManTool tool);

struct ManFormatRequest {
    ManRef ref;
    ManTool tool = ManTool::Auto;
    int width = 80;                       // columns, as MANWIDTH
    int timeoutMs = 10000;                // a page that takes longer is given up
    size_t maxOutput = size_t(16) << 20;  // a page that writes more is given up
};

struct ManFormatResult {
    bool ok = false;
    Message message;  // why not, for the reader
    StyledText page;  // the formatted page, emphasis resolved
};

// Formats the page in the reader's language where a translation exists (the man tools
// follow LANG and LC_*), English otherwise.
ManFormatResult FormatManPage(const ManFormatRequest& request,
                              const std::atomic<bool>* cancel = nullptr);

// The file the man tools would format for `ref`, its name matched as written (case
// counts), or "" (with `message` set) when there is none. Without man-db the man path's
// folders are looked through, sections in man's order.
std::string LocateManPage(const ManRef& ref, Message& message);

}  // namespace quillet
