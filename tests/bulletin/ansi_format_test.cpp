// The ANSI bulletin, made by the real collect and render stages in a
// temporary directory: the empty page, its fixed items, the row positions
// and the bytes of the working lines.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/format_fixture.h"

namespace quilltop {
namespace {

using testing::ReadFile;

constexpr std::size_t kPageItems = 28;
constexpr std::size_t kFirstRowItem = 13;
constexpr int kRows = 14;

// ESC "[" row ";" column "H": the cursor to a screen position.
std::string CursorTo(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

class AnsiFormatTest : public FormatStageTest {
 protected:
  AnsiFormatTest() : FormatStageTest(kAnsiFormat) {}
};

// An empty log: every row is its cursor position alone, on screen rows 7 to
// 20 at the mode's column.
TEST_F(AnsiFormatTest, EmptyLogPageHasFourteenBareRowPrefixes) {
  struct Case {
    const char* mode;
    std::size_t bytes;
    int column;
  };
  for (const Case& c : {Case{"DATE", 829, 7}, Case{"AMOUNT", 831, 8}, Case{"BOTH", 874, 14}}) {
    SCOPED_TRACE(c.mode);
    const std::string page = Render(c.mode, {});
    EXPECT_EQ(page.size(), c.bytes);
    const std::vector<std::string> items = Lines(page);
    ASSERT_EQ(items.size(), kPageItems);
    for (int row = 0; row < kRows; ++row) {
      EXPECT_EQ(items[kFirstRowItem - 1 + static_cast<std::size_t>(row)], CursorTo(7 + row, c.column))
          << "screen row " << 7 + row;
    }
    EXPECT_EQ(ReadFile("Ans.dat"), "");
    EXPECT_EQ(ReadFile("Regs.dat"), "");
  }
}

TEST_F(AnsiFormatTest, FixedItems) {
  struct Case {
    const char* mode;  // nullptr: the same in every mode
    std::size_t item;
    std::string text;
    std::size_t bytes;
  };
  const Case cases[] = {
      {nullptr, 2,
       "\x1b[1;5H\x1b[0;44;36m"
       "\xC9" +
           std::string(65, '\xCD'),
       82},
      {nullptr, 8,
       "\x1b[3;10H\x1b[1;44;33m" + std::string(6, ' ') + "Proudly Presents Our Newest Supporting Members" + "\x1b[0m",
       73},
      {nullptr, 27, "\x1b[22;7H\x1b[1;40;8m  QuillTop 1.04 - Maplerun Codeshop - 555-013-6690/6691/6692", 76},
      {nullptr, 28, "\x1b[0;40;37m", 10},
      {"DATE", 11, "\x1b[5;5H\x1b[1;40;37m  NAME                 DATE     |  NAME                  DATE  ", 79},
      {"DATE", 12, "\x1b[6;5H\x1b[1;40;37m" + std::string(32, ' ') + "|", 49},
      {"AMOUNT", 11, "\x1b[5;5H\x1b[1;40;37m   NAME                 AMOUNT   |  NAME                  AMOUNT", 80},
      {"AMOUNT", 12, "\x1b[6;5H\x1b[1;40;37m" + std::string(33, ' ') + "|", 50},
      {"BOTH", 11, "\x1b[5;5H\x1b[1;40;37m         NAME                 AMOUNT            DATE           ", 79},
      {"BOTH", 12, "\x1b[6;5H\x1b[1;40;37m" + std::string(64, ' '), 80},
  };
  for (const char* mode : {"DATE", "AMOUNT", "BOTH"}) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> items = Lines(Render(mode, {}));
    ASSERT_EQ(items.size(), kPageItems);
    for (const Case& c : cases) {
      if (c.mode != nullptr && std::string_view(c.mode) != mode) continue;
      EXPECT_EQ(c.text.size(), c.bytes) << "item " << c.item;
      EXPECT_EQ(items[c.item - 1], c.text) << "item " << c.item;
    }
  }
}

// Working lines as the pieces give them, in Ans.dat oldest first and on the
// page newest first, each behind its row's cursor position.
TEST_F(AnsiFormatTest, WorkingLinesAreTheirPiecesInOrder) {
  const Member ann{"Ann Lee", "01/02/93", "$10.00"};
  const Member bob{"Bob Ray", "02/03/93", "$20.00"};
  const Member cat{"Cat Fox", "03/04/93", "$5.00"};
  const std::string red = "\x1b[1;40;31m";
  const std::string none(19, ' ');  // the empty member of an odd count

  auto date = [&](const Member& a, const std::string& bName, const std::string& bDate) {
    return red + Pad(a.name, 19) + "\x1b[1;40;37m  \x1b[1;40;32m" + a.date + "\x1b[1;40;37m |  \x1b[1;40;31m" + bName +
           "\x1b[1;40;37m   \x1b[1;40;32m" + bDate;
  };
  auto amount = [&](const Member& a, const std::string& bName, const std::string& bAmount) {
    return red + Pad(a.name, 19) + "\x1b[1;40;37m  \x1b[1;40;32m" + Pad(a.amount, 7) +
           "\x1b[1;40;37m  |  \x1b[1;40;31m" + bName + "\x1b[1;40;37m   \x1b[1;40;32m" + bAmount;
  };
  auto both = [&](const Member& a) {
    return red + Pad(a.name, 19) + "\x1b[1;40;37m  \x1b[1;40;32m" + Pad(a.amount, 7) + "           \x1b[1;40;35m" +
           a.date;
  };

  struct Case {
    const char* mode;
    int column;
    std::vector<Member> members;     // oldest first
    std::string trailer;             // after the last block of the log
    std::vector<std::string> lines;  // newest working line first
    std::vector<std::size_t> lengths;
  };
  const Case cases[] = {
      // Three members: the third alone on the left of row 7, an empty right
      // half with nothing after its last rendition.
      {"DATE",
       7,
       {ann, bob, cat},
       "",
       {date(cat, none, ""), date(ann, Pad(bob.name, 19), bob.date)},
       {117 + 8, 117 + 8 + 8}},
      // Blank lines after the last block add nothing.
      {"DATE", 7, {ann, bob}, "\r\n\r\n", {date(ann, Pad(bob.name, 19), bob.date)}, {117 + 8 + 8}},
      {"AMOUNT",
       8,
       {ann, bob, cat},
       "",
       {amount(cat, none, std::string(7, ' ')), amount(ann, Pad(bob.name, 19), Pad(bob.amount, 7))},
       {132, 132}},
      {"BOTH", 14, {ann, bob}, "", {both(bob), both(ann)}, {79 + 8, 79 + 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " with " + std::to_string(c.members.size()));
    const std::vector<std::string> page = Lines(Render(c.mode, c.members, c.trailer));
    ASSERT_EQ(page.size(), kPageItems);
    const std::vector<std::string> working = Lines(ReadFile("Ans.dat"));
    ASSERT_EQ(working.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(c.lines[i].size(), c.lengths[i]);
      EXPECT_EQ(working[working.size() - 1 - i], c.lines[i]);
      EXPECT_EQ(page[kFirstRowItem - 1 + i], CursorTo(7 + static_cast<int>(i), c.column) + c.lines[i]);
    }
    const int next = static_cast<int>(c.lines.size());
    EXPECT_EQ(page[kFirstRowItem - 1 + c.lines.size()], CursorTo(7 + next, c.column));
  }
}

}  // namespace
}  // namespace quilltop
