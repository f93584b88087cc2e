// What a board's Quilltop.cfg says: the ten values, read once and then only
// looked at.
#pragma once

#include <array>
#include <string>

#include "platform/text_file.h"

namespace quilltop {

// The two lines of one bulletin: ansiFlag and ansiPath, asciiFlag and
// asciiPath, ripFlag and ripPath, wildcatFlag and wildcatPath.
struct BulletinLines {
  std::string flag;  // "Y" selects the bulletin
  std::string path;  // empty: the standard output
};

struct RunConfig {
  std::string logPath;  // empty: the standard input
  // Lines 2 to 9, one pair for each format, in the order of the format
  // table (kBulletinFormats): ANSI, ASCII, RIP, WILDCAT.
  std::array<BulletinLines, 4> bulletins;
  std::string listingMode;
};

// The ten values from an open reader: the first 255 characters of each path
// line and of the ListingMode, the first character of each flag line, a to z
// upper-cased, nothing trimmed; missing lines are empty.
RunConfig ParseConfig(TextReader& reader);

}  // namespace quilltop
