// The ASCII bulletin: plain code page 437 text, for callers whose terminals
// understand no control codes at all. Lines are written in the order in
// which they appear; nothing but characters, spaces and CR LF.

#include <string>

#include "bulletin/bulletin_format.h"

namespace quilltop {
namespace {

constexpr char kBar = '|';

// Each piece appended where the line stands, with no string made for it.
void WorkingLine(ListingMode mode, const MemberRecord& a, const MemberRecord* b, std::string& out) {
  switch (mode) {
    case ListingMode::kDate:
      out.append(6, ' ').append(a.name).append(4, ' ').append(a.date);
      out.append(" |  ").append(b->name).append(4, ' ').append(b->date);
      break;
    case ListingMode::kAmount:
      out.append(7, ' ').append(a.name).append(4, ' ').append(a.amount);
      out.append(" |  ").append(b->name).append(4, ' ').append(b->amount);
      break;
    case ListingMode::kBoth:
      out.append(13, ' ').append(a.name).append(5, ' ').append(a.amount).append(9, ' ').append(a.date);
      break;
  }
}

// Page lines 1 to 6, each with its CR LF.
std::string Head(ListingMode mode) {
  const std::string indent = Spaces(3);
  std::string head;
  head += indent + "\xC9" + Repeat("\xCD", 67) + "\xBB" + "\r\n";  // ╔ ═ ╗
  head += indent + "\xBA" + Spaces(67) + "\xBA" + "\r\n";          // ║ ║
  head += indent + "\xBA" + Spaces(11) + "Proudly Presents Our Newest Supporting Members" + Spaces(10) + "\xBA" +
          "\r\n";
  head += indent + "\xC8" + Repeat("\xCD", 67) + "\xBC" + "\r\n";  // ╚ ═ ╝
  switch (mode) {
    case ListingMode::kDate:
      head += "      NAME                 DATE     |  NAME                 DATE      \r\n";
      head += Spaces(36) + kBar + Spaces(36) + "\r\n";
      break;
    case ListingMode::kAmount:
      head += "       NAME                 AMOUNT   |  NAME                 AMOUNT     \r\n";
      head += Spaces(37) + kBar + Spaces(36) + "\r\n";
      break;
    case ListingMode::kBoth:
      head += "             NAME                  AMOUNT           DATE               \r\n";
      head += Spaces(72) + "\r\n";
      break;
  }
  return head;
}

std::string NoRowPrefix(ListingMode, int) { return {}; }

// Page lines 21 and 22: an empty line and the banner.
std::string Foot(ListingMode) {
  return std::string(
             "\r\n"
             "       QuillTop ") +
         kBannerVersion + " - Maplerun Codeshop - 555-013-6690/6691/6692\r\n";
}

}  // namespace

const BulletinFormat kAsciiFormat = {
    .name = "ASCII",
    .workingFile = "Asc.dat",
    .position = 1,
    .progressRow = 7,
    .endTest = EndTest::kPlain,
    .membersPerLine = {2, 2, 1},
    .nameWidth = 17,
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
