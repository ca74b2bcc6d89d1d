// SPDX-License-Identifier: GPL-3.0-or-later
// What a web or mail link of a manual may ask of the desktop's programs.
#pragma once

#include <string>

namespace quillet {

// The address handed to the desktop for a link's address. A "mailto:" address keeps its
// recipients and only the fields "to", "cc", "subject" and "body" (any case): a mail
// program also takes fields such as "attach" (a file of the reader's sent along) or
// "bcc", which a manual has no business filling in. Encoded line breaks (%0A, %0D), which
// would start header lines of their own, become blanks. Other addresses pass unchanged.
std::string DesktopAddress(const std::string& address);

}  // namespace quillet
