// The RIP bulletin, made by the real collect and render stages in a
// temporary directory: its fixed scene, the MegaNum rectangles of its
// buttons, the working lines and the escaping of label text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/format_fixture.h"

namespace quilltop {
namespace {

using testing::ReadFile;

// Checks the RIP scene from the inside, where the whole-run tests look at member labels and total
// length. Each test calls Render, which writes a log, runs the format's stages in the current
// temporary directory and returns the bulletin, and Lines then splits it at CR LF. The tests
// divide the 105 lines between them: fixed text, decorative buttons, the grid of empty cells, and
// the labels drawn over that grid. MegaNum and ButtonRectangle turn button lines into pixel
// corners so that positions can be compared as numbers.
constexpr std::size_t kEmptySceneBytes = 2422;
constexpr std::size_t kSceneLines = 105;

// A two-digit MegaNum (base 36, digits 0-9 and A-Z); -1 for any other digit.
int MegaNum(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    // "2O" is 2 * 36 + 24 = 96 and "GE" is 16 * 36 + 14 = 590. Lower-case letters have no value
    // here and give -1.
    value = value * 36 + digit;
  }
  return value;
}

// Both corners belong to the rectangle, so its width is x1 - x0 + 1. The defaulted comparison is
// what EXPECT_EQ uses.
struct Rectangle {
  int x0, y0, x1, y1;
  bool operator==(const Rectangle&) const = default;
};

// The rectangle of a button line "!|1U" + x0 y0 x1 y1 + ...
Rectangle ButtonRectangle(const std::string& line) {
  // An EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(line.substr(0, 4), "!|1U") << line;
  // Without this check substr would throw on a very short line; four times -1 matches no expected
  // rectangle, so the caller's comparison fails instead.
  if (line.size() < 12) return {-1, -1, -1, -1};
  // "!|1U142O8M34" gives (40, 96)-(310, 112).
  return {MegaNum(line.substr(4, 2)), MegaNum(line.substr(6, 2)), MegaNum(line.substr(8, 2)),
          MegaNum(line.substr(10, 2))};
}

// Lets a failed comparison print the corners as numbers.
std::ostream& operator<<(std::ostream& os, const Rectangle& r) {
  return os << "(" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
}

class RipFormatTest : public FormatStageTest {
 protected:
  RipFormatTest() : FormatStageTest(kRipFormat) {}
};

TEST_F(RipFormatTest, EmptyLogGivesTheWholeSceneWithFifteenEmptyLabels) {
  // "NONE" first: no Rip.dat exists yet, so the reversal finds nothing.
  for (const char* mode : {"NONE", "DATE", "AMOUNT", "BOTH"}) {
    SCOPED_TRACE(mode);
    const std::string bulletin = Render(mode, {});
    EXPECT_EQ(bulletin.size(), kEmptySceneBytes);
    const std::vector<std::string> lines = Lines(bulletin);
    ASSERT_EQ(lines.size(), kSceneLines);
    for (int cell = 1; cell <= 15; ++cell) EXPECT_EQ(lines[88 + cell - 1], lines[62 + cell - 1]) << cell;
  }
}

TEST_F(RipFormatTest, FixedLinesAreTheSceneText) {
  struct Case {
    // Counted from 1, like the line numbers in the test comments; the lookup below subtracts 1.
    int line;
    std::string_view text;
    // The length counted separately, so that a slip in the expected text shows up as such and not
    // as a fault of the scene.
    std::size_t bytes;
  };
  const Case cases[] = {
      {1, "\x0C", 1},
      {2, "!|1K", 4},
      {3, "!|*", 3},
      {4, "!|w000000000L", 13},
      {5, "!|1B00000200LC080F00080F0700000F07000000", 40},
      {6, "!|w000000000L", 13},
      {7, "!|Y00000100", 11},
      {58, "!|1B00000200MO02010F0F080700000F07000000", 40},
      {59, "!|Y07000100", 11},
      {60, "!|1U141SGE2G0000<>Proudly Presents Our Newest Supporting Members<>", 66},
      {61, "!|Y00000100", 11},
      {62, "!|1B0000020W8G020B080F080700000F07000000", 40},
      {63, "!|1U142O8M340000<><>", 20},
      {77, "!|1U147C8M7S0000<><>", 20},
      {78, "!|1U8W7CGE7S0000<>QUILLTOP             Ver 1.04<>", 18 + 29 + 2},
      {79, "!|1B00000207C602000F0F080700060107000000", 40},
      {80, "!|1U0Z7WGJ871V20<>Continue<>^M", 30},
      {81, "!|1B00000206JK02050F0F080700080107000000", 40},
      {82, "!|1U147W7I870000<>Maplerun Codeshop<>", 37},
      {83, "!|1B00000206JK02050F0F0807000G0107000000", 40},
      {84, "!|1UA07WGE870000<>(555) 013-6690/6692/6691<>", 44},
      {85, "!|1B0000020W8G020B080F080700000F07000000", 40},
      {86, "!|#", 3},
      {87, "!|#", 3},
      {88, "!|#", 3},
      {104, "@PAUSE@", 7},
      {105, "!|1M000U0FGN870100000^M", 23},
  };
  const std::vector<std::string> lines = Lines(Render("DATE", {}));
  ASSERT_EQ(lines.size(), kSceneLines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text.size(), c.bytes);
    EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], c.text);
  }
}

TEST_F(RipFormatTest, DecorButtonsHaveTheirRectangles) {
  const std::vector<std::string> lines = Lines(Render("DATE", {}));
  ASSERT_EQ(lines.size(), kSceneLines);
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };

  // Lines 8 to 57 in order: 38 blocks, then 12 frames growing outwards.
  const Rectangle decor[50] = {
      {270, 136, 290, 152}, {300, 128, 320, 144}, {300, 152, 320, 168}, {270, 160, 290, 176}, {240, 136, 260, 152},
      {260, 112, 280, 128}, {290, 104, 320, 128}, {330, 136, 350, 152}, {330, 160, 350, 176}, {300, 176, 320, 192},
      {240, 160, 260, 176}, {260, 184, 280, 200}, {330, 112, 350, 128}, {280, 136, 310, 160}, {320, 176, 360, 208},
      {230, 112, 390, 136}, {360, 96, 400, 216},  {250, 152, 290, 232}, {300, 152, 350, 200}, {200, 152, 230, 184},
      {220, 200, 250, 232}, {200, 120, 250, 168}, {360, 160, 420, 208}, {360, 208, 410, 248}, {310, 200, 360, 240},
      {250, 88, 320, 152},  {400, 120, 430, 144}, {140, 160, 190, 232}, {190, 184, 240, 240}, {170, 120, 210, 152},
      {400, 216, 440, 240}, {320, 80, 380, 120},  {200, 88, 230, 120},  {140, 96, 190, 104},  {140, 104, 180, 136},
      {385, 76, 425, 113},  {410, 144, 450, 184}, {300, 152, 310, 160}, {280, 136, 330, 176}, {260, 120, 350, 192},
      {240, 104, 370, 208}, {220, 88, 390, 224},  {200, 72, 410, 240},  {180, 56, 430, 256},  {160, 40, 450, 272},
      {140, 24, 470, 280},  {110, 16, 500, 288},  {80, 16, 530, 296},   {50, 16, 560, 296},   {30, 16, 600, 296},
  };
  for (int n = 8; n <= 57; ++n) {
    SCOPED_TRACE(n);
    // 4 bytes of command, 8 of corners and the 8 of "0000<><>".
    EXPECT_EQ(line(n).size(), 20u);
    EXPECT_EQ(line(n).substr(12), "0000<><>");
    EXPECT_EQ(ButtonRectangle(line(n)), decor[n - 8]);
  }
}

TEST_F(RipFormatTest, GridCellsFillRowByRowLeftThenRight) {
  const std::vector<std::string> lines = Lines(Render("DATE", {}));
  ASSERT_EQ(lines.size(), kSceneLines);
  // Cells of 271 x 17 pixels at x 40 and 320, row 1 at y 96, rows 24 apart.
  auto cell = [](int c) {
    // Odd cells stand left and even ones right; the integer division gives both cells of a row the
    // same y. Cell 4 is (320, 120)-(590, 136).
    const int x0 = (c - 1) % 2 == 0 ? 40 : 320;
    const int y0 = 96 + 24 * ((c - 1) / 2);
    return Rectangle{x0, y0, x0 + 270, y0 + 16};
  };
  for (int c = 1; c <= 15; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ButtonRectangle(lines[static_cast<std::size_t>(62 + c - 1)]), cell(c));  // empty cell
    const std::string& label = lines[static_cast<std::size_t>(88 + c - 1)];            // member label
    EXPECT_EQ(ButtonRectangle(label), cell(c));
    // Just the start of the label part is compared, as the text after it depends on the members.
    EXPECT_EQ(label.substr(12, 6), "0000<>");
  }
  EXPECT_EQ(ButtonRectangle(lines[77]), cell(16));
}

TEST_F(RipFormatTest, WorkingLinesPerListingMode) {
  struct Case {
    const char* mode;
    Member member;
    std::string_view line;
    // Written as the sum of the column widths: 21 + 8 is a name of 17, a gap of 4 and a date of 8.
    // A name of 22 is not cut and moves the date 5 places to the right.
    std::size_t bytes;
  };
  const Case cases[] = {
      {"DATE", {"Ann Lee", "01/02/93", "$10.00"}, "Ann Lee              01/02/93", 21 + 8},
      {"DATE", {"Ann Lee", "1/2/93", "$10.00"}, "Ann Lee              1/2/93", 21 + 6},
      {"DATE", {"Annabelle Leighton-Ray", "01/02/93", "$10.00"}, "Annabelle Leighton-Ray    01/02/93", 22 + 4 + 8},
      {"AMOUNT", {"Ann Lee", "01/02/93", "$10.00"}, "Ann Lee                 $10.00  ", 32},
      {"AMOUNT", {"Ann Lee", "01/02/93", "$1000000.00"}, "Ann Lee                 $1000000.00", 17 + 7 + 11},
      {"BOTH", {"Ann Lee", "01/02/93", "$10.00"}, "Ann Lee          $10.00  01/02/93", 25 + 8},
      // An amount of 8 characters runs straight into the date.
      {"BOTH", {"Ann Lee", "01/02/93", "$1000.00"}, "Ann Lee          $1000.0001/02/93", 25 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::string(c.line));
    ASSERT_EQ(c.line.size(), c.bytes);
    const std::vector<std::string> lines = Lines(Render(c.mode, {c.member}));
    EXPECT_EQ(ReadFile("Rip.dat"), std::string(c.line) + "\r\n");
    ASSERT_EQ(lines.size(), kSceneLines);
    EXPECT_EQ(lines[88], "!|1U142O8M340000<>" + std::string(c.line) + "<>");
    // One member fills the first cell alone, so the second label stays empty.
    EXPECT_EQ(lines[89], "!|1U8W2OGE340000<><>");
  }
}

TEST_F(RipFormatTest, BackslashBangAndBarInALabelGetABackslash) {
  struct Case {
    std::string name;
    std::string label;  // the name as the label carries it
    // The number of backslashes added, which is also the growth of the bulletin over an unescaped
    // label.
    std::size_t escaped;
  };
  const Case cases[] = {
      {"Plain Name", "Plain Name", 0},     {"Bar|Bar", "Bar\\|Bar", 1},       {"Wow!", "Wow\\!", 1},
      {"Back\\Slash", "Back\\\\Slash", 1}, {"|!\\ all", "\\|\\!\\\\ all", 3}, {"<>@ stay", "<>@ stay", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.label.size(), c.name.size() + c.escaped);
    const std::string bulletin = Render("DATE", {{c.name, "01/02/93", "$10.00"}});
    const std::size_t workingLine = 21 + 8;
    EXPECT_EQ(bulletin.size(), kEmptySceneBytes + workingLine + c.escaped);
    const std::vector<std::string> lines = Lines(bulletin);
    ASSERT_EQ(lines.size(), kSceneLines);
    // The name is padded to 17 before it is escaped: "Wow!" gets 13 spaces although its label text
    // has 5 bytes. Names here must not exceed 17 bytes, or the subtraction would wrap round.
    const std::string padding(17 - c.name.size(), ' ');
    EXPECT_EQ(lines[88], "!|1U142O8M340000<>" + c.label + padding + "    01/02/93<>");
  }
}

}  // namespace
}  // namespace quilltop
