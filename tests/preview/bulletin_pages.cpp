/*
 * Builds whole RIP, ANSI and Wildcat pages in memory from fixed lines, with the caller's labels or
 * rows put in their places. Each builder gathers its lines without line ends, takes the caller's
 * entries through Row, so that a short list leaves blanks, and hands the result to Lines to be
 * joined. The order of the lines matters, since a colour or a button style stays in force until a
 * later line changes it. The tables and texts are constant, and nothing is kept between calls.
 */
#include "bulletin_pages.h"

namespace quilltop::preview::testing {
namespace {

const char* const kDecorRects[50] = {
    "7I3S8248", "8C3K8W40", "8C488W4O", "7I4G824W", "6O3S7848", "78347S3K", "822W8W3K", "963S9Q48", "964G9Q4W",
    "8C4W8W5C", "6O4G784W", "78547S5K", "96349Q3K", "7S3S8M4G", "8W4WA05S", "6E34AU3S", "A02OB460", "6Y48826G",
    "8C489Q5K", "5K486E54", "645K6Y6G", "5K3C6Y4O", "A04GBO5S", "A05SBE6W", "8M5KA06O", "6Y2G8W48", "B43CBY40",
    "3W4G5A6G", "5A546O6O", "4Q3C5U48", "B460C86O", "8W28AK3C", "5K2G6E3C", "3W2O5A2W", "3W2W503S", "AP24BT35",
    "BE40CI54", "8C488M4G", "7S3S964W", "783C9Q5C", "6O2WAA5S", "642GAU68", "5K20BE6O", "501KBY74", "4G14CI7K",
    "3W0OD27S", "320GDW80", "280GEQ88", "1E0GFK88", "0U0GGO88",
};

// The grid cells as RIP writes them: four two-digit base-36 numbers, x0, y0, x1, y1. "142O8M34" is
// 1*36+4 = 40, 2*36+24 = 96, 8*36+22 = 310 and 3*36+4 = 112, the first entry of kGridCells; the
// two tables must change together.
const char* const kCellCodes[16] = {
    "142O8M34", "8W2OGE34", "143C8M3S", "8W3CGE3S", "14408M4G", "8W40GE4G", "144O8M54", "8W4OGE54",
    "145C8M5S", "8W5CGE5S", "14608M6G", "8W60GE6G", "146O8M74", "8W6OGE74", "147C8M7S", "8W7CGE7S",
};

// 46 characters: with 11 blanks before and 10 after, it fills the 67 columns inside the Wildcat
// box, so another length moves the right edge.
const std::string kHeading = "Proudly Presents Our Newest Supporting Members";
const std::string kBanner = "QuillTop 1.04 - Maplerun Codeshop - 555-013-6690/6691/6692";

// n must not be negative: the cast would turn it into a huge length.
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Code page 437 box characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kUpright = '\xBA';

// The last line gets its CR LF too, and an empty entry becomes an empty line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string page;
  for (const std::string& line : lines) page += line + "\r\n";
  return page;
}

// An index past the end gives an empty string, so callers may pass fewer entries than the page has
// places.
std::string Row(const std::vector<std::string>& rows, std::size_t i) { return i < rows.size() ? rows[i] : ""; }

}  // namespace

// Two columns of eight, 24 pixels from row to row: entry i starts at y = 96 + 24 * (i / 2), so
// entry 14 starts at 264. The header's extern declaration gives this const array its external
// linkage.
const CellRect kGridCells[16] = {
    {40, 96, 310, 112},  {320, 96, 590, 112},  {40, 120, 310, 136}, {320, 120, 590, 136},
    {40, 144, 310, 160}, {320, 144, 590, 160}, {40, 168, 310, 184}, {320, 168, 590, 184},
    {40, 192, 310, 208}, {320, 192, 590, 208}, {40, 216, 310, 232}, {320, 216, 590, 232},
    {40, 240, 310, 256}, {320, 240, 590, 256}, {40, 264, 310, 280}, {320, 264, 590, 280},
};

std::string RipScene(const std::vector<std::string>& labels) {
  // Sent twice, before the empty cells and again before the labelled ones, because the buttons in
  // between set styles of their own.
  const std::string cellStyle = "!|1B0000020W8G020B080F080700000F07000000";
  std::vector<std::string> lines = {
      "\f", "!|1K", "!|*", "!|w000000000L", "!|1B00000200LC080F00080F0700000F07000000", "!|w000000000L", "!|Y00000100",
  };
  for (const char* rect : kDecorRects) lines.push_back(std::string("!|1U") + rect + "0000<><>");
  lines.push_back("!|1B00000200MO02010F0F080700000F07000000");
  lines.push_back("!|Y07000100");
  lines.push_back("!|1U141SGE2G0000<>" + kHeading + "<>");
  lines.push_back("!|Y00000100");
  lines.push_back(cellStyle);
  // Fifteen cells are drawn empty here and drawn again with their labels below; the sixteenth gets
  // its fixed text at once.
  for (int cell = 0; cell < 15; ++cell) lines.push_back(std::string("!|1U") + kCellCodes[cell] + "0000<><>");
  lines.push_back("!|1U8W7CGE7S0000<>QUILLTOP             Ver 1.04<>");
  lines.push_back("!|1B00000207C602000F0F080700060107000000");
  lines.push_back("!|1U0Z7WGJ871V20<>Continue<>^M");
  lines.push_back("!|1B00000206JK02050F0F080700080107000000");
  lines.push_back("!|1U147W7I870000<>Maplerun Codeshop<>");
  lines.push_back("!|1B00000206JK02050F0F0807000G0107000000");
  lines.push_back("!|1UA07WGE870000<>(555) 013-6690/6692/6691<>");
  lines.push_back(cellStyle);
  for (int i = 0; i < 3; ++i) lines.push_back("!|#");
  // Labels past the fifteenth are left out.
  for (std::size_t cell = 0; cell < 15; ++cell) {
    lines.push_back(std::string("!|1U") + kCellCodes[cell] + "0000<>" + Row(labels, cell) + "<>");
  }
  lines.push_back("@PAUSE@");
  lines.push_back("!|1M000U0FGN870100000^M");
  return Lines(lines);
}

std::string AnsiPage(const std::vector<std::string>& rows) {
  // The box spans columns 5 to 71: a corner, 65 characters, a corner. The heading comes after the
  // blanks of its row, which would wipe it out otherwise, and ends in a reset so that its bold
  // does not brighten the black edge of row 4. The single characters are made strings first, since
  // a literal plus a char would only move a pointer.
  std::vector<std::string> lines = {
      "\x1b[2J",
      "\x1b[1;5H\x1b[0;44;36m" + std::string(1, kTopLeft) + Repeat(kDouble, 65),
      "\x1b[1;71H\x1b[0;44;30m" + std::string(1, kTopRight),
      "\x1b[2;5H\x1b[44;36m" + std::string(1, kUpright) + Spaces(65),
      "\x1b[2;71H\x1b[44;30m" + std::string(1, kUpright),
      "\x1b[3;5H\x1b[44;36m" + std::string(1, kUpright) + Spaces(65),
      "\x1b[3;71H\x1b[44;30m" + std::string(1, kUpright),
      "\x1b[3;10H\x1b[1;44;33m" + Spaces(6) + kHeading + "\x1b[0m",
      "\x1b[4;6H\x1b[44;30m" + Repeat(kDouble, 65) + kBottomRight,
      "\x1b[4;5H\x1b[44;36m" + std::string(1, kBottomLeft),
      "\x1b[5;5H\x1b[1;40;37m  NAME                 DATE     |  NAME                  DATE  ",
      "\x1b[6;5H\x1b[1;40;37m" + Spaces(32) + "|",
  };
  // Each row is placed by a cursor move, rows 7 to 20, so a missing one leaves the others where
  // they are.
  for (std::size_t i = 0; i < 14; ++i) lines.push_back("\x1b[" + std::to_string(7 + i) + ";7H" + Row(rows, i));
  lines.push_back("\x1b[22;7H\x1b[1;40;8m  " + kBanner);
  // Ends the concealment that the banner's 8 turned on; text after the page would stay hidden
  // without it.
  lines.push_back("\x1b[0;40;37m");
  return Lines(lines);
}

std::string WildcatPage(const std::vector<std::string>& rows) {
  // The @..@ colour codes take no column on the screen, so only the upright counts towards the
  // width.
  const std::string rightEdge = "@07@@13@" + std::string(1, kUpright) + "@07@";
  std::vector<std::string> lines = {
      "@CLS@" + Spaces(4) + "@10@" + kTopLeft + Repeat(kDouble, 67) + "@07@@13@" + kTopRight + "@07@",
      Spaces(4) + "@10@" + kUpright + Spaces(67) + rightEdge,
      Spaces(4) + "@10@" + kUpright + Spaces(11) + "@1E@" + kHeading + Spaces(10) + rightEdge,
      Spaces(4) + "@10@" + kBottomLeft + "@13@" + Repeat(kDouble, 67) + kBottomRight + "@07@",
      Spaces(6) + "@0F@NAME" + Spaces(18) + "DATE" + Spaces(5) + "|" + Spaces(2) + "NAME" + Spaces(18) + "DATE" +
          Spaces(6) + "@07@",
      Spaces(37) + "@0F@|" + Spaces(36) + "@07@",
  };
  for (std::size_t i = 0; i < 14; ++i) lines.push_back(Row(rows, i));
  lines.push_back("");
  lines.push_back("@08@" + Spaces(8) + kBanner);
  lines.push_back("@PAUSE@");
  return Lines(lines);
}

}  // namespace quilltop::preview::testing
