// The format table: the four formats in the order a run writes them, each
// with its working file, its progress row and its two configuration lines.
#include "bulletin/bulletin_format.h"

#include <gtest/gtest.h>

#include <string>

#include "support/formats.h"

namespace quilltop {
namespace {

using namespace testing::formats;

TEST(FormatTable, ListsTheFourFormatsInTheRunsOrder) {
  struct Expected {
    const char* name;
    const char* workingFile;
    int progressRow;
  };
  const Expected expected[] = {{"ANSI", "Ans.dat", 6},
                               {"ASCII", "Asc.dat", 7},
                               {"RIP", "Rip.dat", 8},
                               {"WILDCAT", "Wc.dat", 9}};
  RunConfig config;
  for (Fmt f : kAllFormats) {
    const BulletinFormat& format = TableFormat(f);
    EXPECT_STREQ(format.name, expected[f].name);
    EXPECT_STREQ(format.workingFile, expected[f].workingFile);
    EXPECT_EQ(format.progressRow, expected[f].progressRow);
    EXPECT_EQ(&config.Bulletin(format), &config.bulletins[static_cast<std::size_t>(f)]) << format.name;
  }
}

TEST(FormatTable, OnlyTheExactKeywordsAreListingModes) {
  EXPECT_EQ(ParseListingMode("DATE"), ListingMode::kDate);
  EXPECT_EQ(ParseListingMode("AMOUNT"), ListingMode::kAmount);
  EXPECT_EQ(ParseListingMode("BOTH"), ListingMode::kBoth);
  for (const char* other : {"", "DATE ", " DATE", "date", "DATES", "BOT"}) {
    EXPECT_EQ(ParseListingMode(other), std::nullopt) << '"' << other << '"';
  }
}

}  // namespace
}  // namespace quilltop
