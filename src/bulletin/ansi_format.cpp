// The ANSI bulletin: a byte stream of ANSI escape sequences that the board
// replays to callers whose terminals understand them. Every element is put
// in place by an absolute cursor position, so the byte order, not the line
// ends, decides where things appear. "\x1b" is the escape byte.

#include <string>

#include "bulletin/bulletin_format.h"

namespace quilltop {
namespace {

// A working line holds no cursor positioning and no reset: it begins with
// its own first rendition, and the row prefix puts it on the screen.
void WorkingLine(ListingMode mode, const MemberRecord& a, const MemberRecord* b, std::string& out) {
  switch (mode) {
    case ListingMode::kDate:
      out += "\x1b[1;40;31m";
      out += a.name;
      out += "\x1b[1;40;37m  \x1b[1;40;32m";
      out += a.date;
      out += "\x1b[1;40;37m |  \x1b[1;40;31m";
      out += b->name;
      out += "\x1b[1;40;37m   \x1b[1;40;32m";
      out += b->date;
      break;
    case ListingMode::kAmount:
      out += "\x1b[1;40;31m";
      out += a.name;
      out += "\x1b[1;40;37m  \x1b[1;40;32m";
      out += a.amount;
      out += "\x1b[1;40;37m  |  \x1b[1;40;31m";
      out += b->name;
      out += "\x1b[1;40;37m   \x1b[1;40;32m";
      out += b->amount;
      break;
    case ListingMode::kBoth:
      out += "\x1b[1;40;31m";
      out += a.name;
      out += "\x1b[1;40;37m  \x1b[1;40;32m";
      out += a.amount;
      out += "           \x1b[1;40;35m";
      out += a.date;
      break;
  }
}

// The screen column where a row's working line starts, so that each field
// stands under its column title.
int RowColumn(ListingMode mode) {
  switch (mode) {
    case ListingMode::kDate: return 7;
    case ListingMode::kAmount: return 8;
    case ListingMode::kBoth: return 14;
  }
  return 7;
}

// The page's first twelve lines: clear the screen, the raised blue box with
// the heading (cyan top and left edges, black bottom and right), the column
// titles and the divider; each line with its CR LF.
std::string Head(ListingMode mode) {
  std::string head;
  head += "\x1b[2J\r\n";
  // The frame's lines stand one under another as its rows do on the page.
  // clang-format off
  head += "\x1b[1;5H\x1b[0;44;36m" "\xC9" + Repeat("\xCD", 65) + "\r\n";  // ╔ ═
  head += "\x1b[1;71H\x1b[0;44;30m" "\xBB" "\r\n";                        // ╗
  head += "\x1b[2;5H\x1b[44;36m" "\xBA" + Spaces(65) + "\r\n";            // ║
  head += "\x1b[2;71H\x1b[44;30m" "\xBA" "\r\n";                          // ║
  head += "\x1b[3;5H\x1b[44;36m" "\xBA" + Spaces(65) + "\r\n";            // ║
  head += "\x1b[3;71H\x1b[44;30m" "\xBA" "\r\n";                          // ║
  head += "\x1b[3;10H\x1b[1;44;33m" + Spaces(6) + "Proudly Presents Our Newest Supporting Members" + "\x1b[0m" +
          "\r\n";
  head += "\x1b[4;6H\x1b[44;30m" + Repeat("\xCD", 65) + "\xBC" + "\r\n";  // ═ ╝
  head += "\x1b[4;5H\x1b[44;36m" "\xC8" "\r\n";                           // ╚
  // clang-format on
  switch (mode) {
    case ListingMode::kDate:
      head += "\x1b[5;5H\x1b[1;40;37m  NAME                 DATE     |  NAME                  DATE  \r\n";
      head += "\x1b[6;5H\x1b[1;40;37m" + Spaces(32) + "|" + "\r\n";
      break;
    case ListingMode::kAmount:
      head += "\x1b[5;5H\x1b[1;40;37m   NAME                 AMOUNT   |  NAME                  AMOUNT\r\n";
      head += "\x1b[6;5H\x1b[1;40;37m" + Spaces(33) + "|" + "\r\n";
      break;
    case ListingMode::kBoth:
      head += "\x1b[5;5H\x1b[1;40;37m         NAME                 AMOUNT            DATE           \r\n";
      head += "\x1b[6;5H\x1b[1;40;37m" + Spaces(64) + "\r\n";
      break;
  }
  return head;
}

// Rows 1 to 14 of the page stand on screen rows 7 to 20.
std::string RowPrefix(ListingMode mode, int row) {
  return "\x1b[" + std::to_string(row + 6) + ";" + std::to_string(RowColumn(mode)) + "H";
}

// The page's last two lines: the banner, concealed, then the attributes
// reset for whatever the board shows after the bulletin.
std::string Foot(ListingMode) {
  return std::string("\x1b[22;7H\x1b[1;40;8m  QuillTop ") + kBannerVersion +
         " - Maplerun Codeshop - 555-013-6690/6691/6692\r\n"
         "\x1b[0;40;37m\r\n";
}

}  // namespace

const BulletinFormat kAnsiFormat = {
    .name = "ANSI",
    .workingFile = "Ans.dat",
    .position = 0,
    .progressRow = 6,
    .endTest = EndTest::kBlankSkipping,
    .membersPerLine = {2, 2, 1},
    .nameWidth = 19,
    .amountWidth = 7,
    .renderedUnderAnyMode = false,
    .rowCount = 14,
    .workingLine = WorkingLine,
    .head = Head,
    .rowPrefix = RowPrefix,
    .rowText = RowTextAsRead,
    .rowSuffix = "",
    .foot = Foot,
};

}  // namespace quilltop
