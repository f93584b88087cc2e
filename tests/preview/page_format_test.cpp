#include "preview/page_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltop::preview {
namespace {

TEST(DetectFormat, TellsTheFourPagesApart) {
  struct Case {
    std::string page;
    PageFormat format;
  };
  const Case cases[] = {
      {"\f\r\n!|1K\r\n!|*\r\n@PAUSE@\r\n", PageFormat::kRip},  // its @-code does not make it Wildcat
      {"!|1K\r\n", PageFormat::kRip},
      {"@CLS@    @10@\xC9\r\n", PageFormat::kWildcat},
      {"  @0C@    Wanda Novak\r\n", PageFormat::kWildcat},
      {"\x1b[2J\r\n\x1b[1;5H\x1b[0;44;36m\xC9\r\n", PageFormat::kAnsi},
      {"   \xC9\xCD\xBB\r\n      NAME  a@b.c  |\r\n", PageFormat::kAscii},
      {"text\r\n!|1K\r\n", PageFormat::kAscii},  // a command in the middle is no scene
      {"", PageFormat::kAscii},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFormat(c.page), c.format) << c.page;
}

TEST(ParseFormatName, KnowsTheFourNames) {
  for (PageFormat format : {PageFormat::kAnsi, PageFormat::kAscii, PageFormat::kRip, PageFormat::kWildcat}) {
    EXPECT_EQ(ParseFormatName(FormatName(format)), format);
  }
  EXPECT_EQ(ParseFormatName("ANSI"), std::nullopt);
  EXPECT_EQ(ParseFormatName("bbs"), std::nullopt);
}

}  // namespace
}  // namespace quilltop::preview
