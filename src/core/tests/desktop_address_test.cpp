// SPDX-License-Identifier: GPL-3.0-or-later
// What a manual's mail link may ask of the desktop's mail program.
#include "core/desktop_address.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(DesktopAddress, MailLinksKeepTheirRecipientsSubjectAndBodyOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"mailto:bug-texinfo@gnu.org", "mailto:bug-texinfo@gnu.org"},
        {"mailto:x@y?subject=Hello&body=Thanks", "mailto:x@y?subject=Hello&body=Thanks"},
        // Fields that send files or add hidden recipients are dropped, in any case.
        {"mailto:x@y?attach=/etc/passwd", "mailto:x@y"},
        {"mailto:x@y?Attachment=%2Fetc%2Fpasswd&subject=s&BCC=z@w&To=a@b&cc=c@d",
         "mailto:x@y?subject=s&To=a@b&cc=c@d"},
        {"MAILTO:x@y?SUBJECT=s&x-header=v&body", "mailto:x@y?SUBJECT=s"},  // "body" with no "="
        {"mailto:x@y?&&subject=s&", "mailto:x@y?subject=s"},
        // An encoded line break would begin a header line of its own: a blank instead.
        {"mailto:x@y?subject=Hi%0ABcc:%20z@w", "mailto:x@y?subject=Hi%20Bcc:%20z@w"},
        {"mailto:x@y?body=a%0d%0A%0Db", "mailto:x@y?body=a%20b"},
        {"mailto:x@y%0D%0Abcc:z@w", "mailto:x@y%20bcc:z@w"},
        {"mailto:x@y?body=100%0", "mailto:x@y?body=100%0"},  // cut short: not a break
        // Web addresses pass as they are.
        {"https://www.gnu.org/?a=1&attach=2%0A", "https://www.gnu.org/?a=1&attach=2%0A"},
    };
    for (const auto& [given, handed] : cases) EXPECT_EQ(DesktopAddress(given), handed) << given;
}

}  // namespace
}  // namespace quillet
