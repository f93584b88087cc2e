// The RIP bulletin: a RIPscrip scene of bevelled buttons for callers whose
// terminal draws RIPscrip. A title bar, a grid of 8 rows by 2 columns of
// cells of which the first 15 carry the newest members, and a strip with a
// "Continue" button. Every line is one RIPscrip command, drawn as it arrives.
//
// Numbers inside a command are MegaNums: base 36, digits 0-9 and A-Z, two
// digits per coordinate on the 640 x 350 screen. The commands are kept here
// as the literal text they are, not computed, so that each line reads as
// the command a caller's terminal is sent.

#include <array>
#include <string>
#include <string_view>

#include "bulletin/bulletin_format.h"

namespace quilltop {
namespace {

// Rectangle codes: x0, y0, x1, y1, each a two-digit MegaNum.
using RectangleCode = std::string_view;

// The decorative buttons of scene lines 8 to 57: 38 blocks within x 140 to
// 450 and y 76 to 248, then 12 frames growing outwards from the middle.
constexpr std::array<RectangleCode, 50> kDecorRectangles = {
    "7I3S8248",  // line 8: (270, 136)-(290, 152)
    "8C3K8W40",  // line 9
    "8C488W4O",  // line 10
    "7I4G824W",  // line 11
    "6O3S7848",  // line 12
    "78347S3K",  // line 13
    "822W8W3K",  // line 14
    "963S9Q48",  // line 15
    "964G9Q4W",  // line 16
    "8C4W8W5C",  // line 17
    "6O4G784W",  // line 18
    "78547S5K",  // line 19
    "96349Q3K",  // line 20
    "7S3S8M4G",  // line 21
    "8W4WA05S",  // line 22
    "6E34AU3S",  // line 23
    "A02OB460",  // line 24
    "6Y48826G",  // line 25
    "8C489Q5K",  // line 26
    "5K486E54",  // line 27
    "645K6Y6G",  // line 28
    "5K3C6Y4O",  // line 29
    "A04GBO5S",  // line 30
    "A05SBE6W",  // line 31
    "8M5KA06O",  // line 32
    "6Y2G8W48",  // line 33
    "B43CBY40",  // line 34
    "3W4G5A6G",  // line 35
    "5A546O6O",  // line 36
    "4Q3C5U48",  // line 37
    "B460C86O",  // line 38
    "8W28AK3C",  // line 39
    "5K2G6E3C",  // line 40
    "3W2O5A2W",  // line 41
    "3W2W503S",  // line 42
    "AP24BT35",  // line 43: (385, 76)-(425, 113)
    "BE40CI54",  // line 44
    "8C488M4G",  // line 45
    // The frames, each reaching at least as far as the one before.
    "7S3S964W",  // line 46: (280, 136)-(330, 176)
    "783C9Q5C",  // line 47
    "6O2WAA5S",  // line 48
    "642GAU68",  // line 49
    "5K20BE6O",  // line 50
    "501KBY74",  // line 51
    "4G14CI7K",  // line 52
    "3W0OD27S",  // line 53
    "320GDW80",  // line 54
    "280GEQ88",  // line 55
    "1E0GFK88",  // line 56
    "0U0GGO88",  // line 57: (30, 16)-(600, 296)
};

// Grid cells 1 to 15, row by row, left cell then right: 271 x 17 pixels at
// x 40 or 320, row 1 at y 96 and each row 24 pixels lower. They are drawn
// empty in the head and again, labelled with the newest members, as the
// rows. Cell 16, "8W7CGE7S", always holds the program's name (line 78).
constexpr std::array<RectangleCode, 15> kCellRectangles = {
    "142O8M34",  // cell 1: (40, 96)-(310, 112), the newest member
    "8W2OGE34",  // cell 2: (320, 96)-(590, 112)
    "143C8M3S",  // cell 3
    "8W3CGE3S",  // cell 4
    "14408M4G",  // cell 5
    "8W40GE4G",  // cell 6
    "144O8M54",  // cell 7
    "8W4OGE54",  // cell 8
    "145C8M5S",  // cell 9
    "8W5CGE5S",  // cell 10
    "14608M6G",  // cell 11
    "8W60GE6G",  // cell 12
    "146O8M74",  // cell 13
    "8W6OGE74",  // cell 14
    "147C8M7S",  // cell 15: (40, 264)-(310, 280)
};

// A form feed clears a plain terminal's screen before the scene.
constexpr std::string_view kFormFeed = "\x0C";

// RIP_TEXT_WINDOW at 0, 0, 0, 0, no wrap, size L.
constexpr std::string_view kTextWindow = "!|w000000000L";

// RIP_FONT_STYLE: the 8 x 8 bitmap font (33 characters fill a cell), and the
// stroked triplex script font of the title; both horizontal, size 1.
constexpr std::string_view kBitmapFont = "!|Y00000100";
constexpr std::string_view kTriplexFont = "!|Y07000100";

// RIP_BUTTON_STYLE lines. Size 0 x 0 (each button's rectangle gives it), the
// label centred, group 0; what differs is the flags, the bevel and the
// colours.
constexpr std::string_view kDecorStyle = "!|1B00000200LC080F00080F0700000F07000000";
constexpr std::string_view kTitleStyle = "!|1B00000200MO02010F0F080700000F07000000";
constexpr std::string_view kCellStyle = "!|1B0000020W8G020B080F080700000F07000000";
// The only clickable style: the "Continue" button alone is drawn in it.
constexpr std::string_view kContinueStyle = "!|1B00000207C602000F0F080700060107000000";
// Left-justified and right-justified labels over the two ends of "Continue".
constexpr std::string_view kMakerStyle = "!|1B00000206JK02050F0F080700080107000000";
constexpr std::string_view kTelephoneStyle = "!|1B00000206JK02050F0F0807000G0107000000";

// RIP_BUTTON without icon or host command, up to its label: "!|1U", the
// rectangle, hot key 0, flags 0, reserved 0, the empty icon and "<>".
std::string ButtonHead(RectangleCode rectangle) { return "!|1U" + std::string(rectangle) + "0000<>"; }

// A button with an empty label.
std::string EmptyButton(RectangleCode rectangle) { return ButtonHead(rectangle) + "<>"; }

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

void WorkingLine(ListingMode mode, const MemberRecord& a, const MemberRecord*, std::string& out) {
  switch (mode) {
    case ListingMode::kDate: out.append(a.name).append("    ").append(a.date); break;
    case ListingMode::kAmount: out.append(a.name).append("       ").append(a.amount); break;
    case ListingMode::kBoth:
      // Only the amount's own padding stands between it and the date.
      out.append(a.name).append(a.amount).append(a.date);
      break;
  }
}

// Scene lines 1 to 88, the same in every run and ListingMode.
std::string Head(ListingMode) {
  std::string s;
  AddLine(s, kFormFeed);
  AddLine(s, "!|1K");  // RIP_KILL_MOUSE_FIELDS: no earlier button stays clickable
  AddLine(s, "!|*");   // RIP_RESET_WINDOWS
  AddLine(s, kTextWindow);
  AddLine(s, kDecorStyle);
  AddLine(s, kTextWindow);
  AddLine(s, kBitmapFont);
  for (RectangleCode rectangle : kDecorRectangles) AddLine(s, EmptyButton(rectangle));

  AddLine(s, kTitleStyle);
  AddLine(s, kTriplexFont);
  AddLine(s, "!|1U141SGE2G0000<>Proudly Presents Our Newest Supporting Members<>");

  AddLine(s, kBitmapFont);
  AddLine(s, kCellStyle);
  for (RectangleCode rectangle : kCellRectangles) AddLine(s, EmptyButton(rectangle));
  AddLine(s, std::string("!|1U8W7CGE7S0000<>QUILLTOP             Ver ") + kBannerVersion + "<>");

  AddLine(s, kContinueStyle);
  // Hot key "C", the default button; a click sends a carriage return.
  AddLine(s, "!|1U0Z7WGJ871V20<>Continue<>^M");
  AddLine(s, kMakerStyle);
  AddLine(s, "!|1U147W7I870000<>Maplerun Codeshop<>");
  AddLine(s, kTelephoneStyle);
  AddLine(s, "!|1UA07WGE870000<>(555) 013-6690/6692/6691<>");
  // The member labels that follow are drawn like the empty cells above.
  AddLine(s, kCellStyle);
  for (int i = 0; i < 3; ++i) AddLine(s, "!|#");  // RIP_NO_MORE
  return s;
}

// Rows 1 to 15 are cells 1 to 15 once more, now with their labels.
std::string RowPrefix(ListingMode, int row) { return ButtonHead(kCellRectangles[static_cast<std::size_t>(row - 1)]); }

// RIPscrip reads a backslash, "!" or "|" in a text parameter as part of a
// command; a backslash before each carries it through as the character.
void EscapedLabel(std::string_view line, std::string& out) {
  for (char c : line) {
    if (c == '\\' || c == '!' || c == '|') out += '\\';
    out += c;
  }
}

// Scene lines 104 and 105.
std::string Foot(ListingMode) {
  std::string s;
  // The board halts the display here until the caller presses a key.
  AddLine(s, "@PAUSE@");
  // RIP_MOUSE over the picture, (30, 15)-(599, 295): a click resets the
  // screen and sends a carriage return.
  AddLine(s, "!|1M000U0FGN870100000^M");
  return s;
}

}  // namespace

const BulletinFormat kRipFormat = {
    .name = "RIP",
    .workingFile = "Rip.dat",
    .position = 2,
    .progressRow = 8,
    .endTest = EndTest::kBlankSkipping,
    .membersPerLine = {1, 1, 1},
    .nameWidth = 17,
    .amountWidth = 8,
    .renderedUnderAnyMode = true,
    .rowCount = 15,
    .labelRoom = 33,
    .workingLine = WorkingLine,
    .head = Head,
    .rowPrefix = RowPrefix,
    .rowText = EscapedLabel,
    .rowSuffix = "<>",
    .foot = Foot,
};

}  // namespace quilltop
