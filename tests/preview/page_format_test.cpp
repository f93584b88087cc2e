/*
 * Checks that a page's format is told from its bytes alone and that names and formats convert both
 * ways, comparing formats by address, so the shared descriptors themselves must come back and not
 * copies of them.
 */
#include "preview/page_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltop::preview {
namespace {

TEST(DetectFormat, TellsTheFourPagesApart) {
  struct Case {
    std::string page;
    const BulletinFormat* format;
  };
  const Case cases[] = {
      {"\f\r\n!|1K\r\n!|*\r\n@PAUSE@\r\n", &kRipFormat},  // its @-code does not make it Wildcat
      {"!|1K\r\n", &kRipFormat},
      {"@CLS@    @10@\xC9\r\n", &kWildcatFormat},
      {"  @0C@    Wanda Novak\r\n", &kWildcatFormat},
      {"\x1b[2J\r\n\x1b[1;5H\x1b[0;44;36m\xC9\r\n", &kAnsiFormat},
      {"   \xC9\xCD\xBB\r\n      NAME  a@b.c  |\r\n", &kAsciiFormat},
      {"text\r\n!|1K\r\n", &kAsciiFormat},  // a command in the middle is no scene
      {"", &kAsciiFormat},
  };
  for (const Case& c : cases) EXPECT_EQ(&DetectFormat(c.page), c.format) << c.page;
}

TEST(ParseFormatName, KnowsTheFourNames) {
  for (const BulletinFormat* format : kBulletinFormats) EXPECT_EQ(ParseFormatName(FormatName(*format)), format);
  EXPECT_EQ(FormatName(kWildcatFormat), "wildcat");
  // Upper case is refused, and an unknown name yields null instead of some default format.
  EXPECT_EQ(ParseFormatName("ANSI"), nullptr);
  EXPECT_EQ(ParseFormatName("bbs"), nullptr);
}

}  // namespace
}  // namespace quilltop::preview
