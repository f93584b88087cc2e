// The WILDCAT bulletin: a display file for the Wildcat BBS, code page 437
// text whose colours and screen controls are @-codes that the BBS carries
// out while it shows the file. "@XY@" draws what follows in foreground Y on
// background X of the PC palette; a code takes no cell on the screen.

#include <string>

#include "bulletin/bulletin_format.h"

namespace quilltop {
namespace {

constexpr char kBar = '|';

// Names in light red, the value after each name in light green (the date in
// BOTH in light magenta), the column bar in white.
void WorkingLine(ListingMode mode, const MemberRecord& a, const MemberRecord* b, std::string& out) {
  switch (mode) {
    case ListingMode::kDate:
      out += "  @0C@    ";
      out += a.name;
      out += "@0A@   ";
      out += a.date;
      out += "@0F@ |@0C@  ";
      out += b->name;
      out += "@0A@   ";
      out += b->date;
      break;
    case ListingMode::kAmount:
      out += "  @0C@     ";
      out += a.name;
      out += "@0A@  ";
      out += a.amount;
      out += "@0F@ |@0C@  ";
      out += b->name;
      out += "@0A@   ";
      out += b->amount;
      break;
    case ListingMode::kBoth:
      out += "  @0C@           ";
      out += a.name;
      out += "@0A@  ";
      out += a.amount;
      out += "@0D@          ";
      out += a.date;
      break;
  }
}

// Page lines 1 to 6, each with its CR LF: the screen cleared on the box's
// first line, the box (black on blue top and left edges, cyan on blue right
// and bottom), the column titles and the line holding the column bar.
std::string Head(ListingMode mode) {
  const std::string indent = Spaces(4);
  std::string head;
  // The frame's lines stand one under another as its rows do on the page.
  // clang-format off
  head += "@CLS@" + indent + "@10@" + "\xC9" + Repeat("\xCD", 67) + "@07@" + "@13@" "\xBB" "@07@" + "\r\n";  // ╔ ═ ╗
  head += indent + "@10@" + "\xBA" + Spaces(67) + "@07@" + "@13@" "\xBA" "@07@" + "\r\n";                     // ║ ║
  head += indent + "@10@" + "\xBA" + Spaces(11) + "@1E@" + "Proudly Presents Our Newest Supporting Members" +
          Spaces(10) + "@07@" + "@13@" "\xBA" "@07@" + "\r\n";
  head += indent + "@10@" + "\xC8" + "@13@" + Repeat("\xCD", 67) + "\xBC" + "@07@" + "\r\n";  // ╚ ═ ╝
  // clang-format on
  switch (mode) {
    case ListingMode::kDate:
      head += Spaces(6) + "@0F@" + "NAME" + Spaces(18) + "DATE" + Spaces(5) + kBar + Spaces(2) + "NAME" + Spaces(18) +
              "DATE" + Spaces(6) + "@07@" + "\r\n";
      head += Spaces(37) + "@0F@" + kBar + Spaces(36) + "@07@" + "\r\n";
      break;
    case ListingMode::kAmount:
      head += Spaces(7) + "@0F@" + "NAME" + Spaces(17) + "AMOUNT" + Spaces(3) + kBar + Spaces(2) + "NAME" + Spaces(18) +
              "AMOUNT" + Spaces(5) + "@07@" + "\r\n";
      head += Spaces(37) + "@0F@" + kBar + Spaces(36) + "@07@" + "\r\n";
      break;
    case ListingMode::kBoth:
      head += Spaces(13) + "@0F@" + "NAME" + Spaces(17) + "AMOUNT" + Spaces(12) + "DATE" + Spaces(7) + "@07@" + "\r\n";
      head += Spaces(78) + "@07@" + "\r\n";
      break;
  }
  return head;
}

// The rows follow one another with nothing before them.
std::string NoRowPrefix(ListingMode, int) { return {}; }

// Page lines 21 to 23: an empty line, the banner in dark grey (no colour
// code after it) and the BBS's wait for a key.
std::string Foot(ListingMode) {
  return "\r\n"
         "@08@" +
         Spaces(8) + "QuillTop " + kBannerVersion + " - Maplerun Codeshop - 555-013-6690/6691/6692" + "\r\n" +
         "@PAUSE@" + "\r\n";
}

}  // namespace

const BulletinFormat kWildcatFormat = {
    .name = "WILDCAT",
    .workingFile = "Wc.dat",
    .position = 3,
    .progressRow = 9,
    .endTest = EndTest::kPlain,
    .membersPerLine = {2, 2, 1},
    .nameWidth = 19,
    .amountWidth = 8,
    .renderedUnderAnyMode = false,
    .rowCount = 14,
    .workingLine = WorkingLine,
    .head = Head,
    .rowPrefix = NoRowPrefix,
    .rowText = RowTextAsRead,
    .rowSuffix = "",
    .foot = Foot,
};

}  // namespace quilltop
