/*
 * Drives a Console through its windows, colours and writes, then reads the cells and the cursor
 * back to check wrapping, scrolling and clipping. Two coordinate systems meet here: GotoXY takes
 * positions within the window, while At and the cursor getters answer in screen positions, both
 * counting from 1. Most tests therefore set a window away from the screen's corner, so that a
 * mix-up of the two shows, and look at cells beyond its edges as well.
 */
#include "system/console.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltop {
namespace {

// Columns are the screen's and both ends count, so 5 to 75 gives 71 characters.
std::string RowText(const Console& c, int row, int from, int to) {
  std::string s;
  for (int col = from; col <= to; ++col) s += static_cast<char>(c.At(col, row).ch);
  return s;
}

// The title box's window and its frame, as the run draws them.
void DrawTitleWindow(Console& c) {
  c.SetBackground(0);
  c.Clear();
  // 71 columns by 10 rows. The frame is 70 wide, so the last column stays blank and even the
  // bottom row is drawn without wrapping or scrolling.
  c.SetWindow(5, 5, 75, 14);
  c.SetBackground(7);
  c.Clear();
  c.SetForeground(0);
  for (int row = 1; row <= 10; ++row) {
    c.GotoXY(1, row);
    // Each row is filled with its own digit, row 1 with '0' up to row 10 with '9', so a row that
    // has moved can be told by its digit.
    c.Write("|" + std::string(68, static_cast<char>('0' + row - 1)) + "|");
  }
}

TEST(ConsoleTest, WritingTheLastColumnMovesToTheNextRowAtOnce) {
  Console c;
  c.SetWindow(5, 5, 14, 6);  // 10 x 2
  c.Clear();
  c.Write("0123456789");
  EXPECT_EQ(c.cursorColumn(), 5);
  EXPECT_EQ(c.cursorRow(), 6);
  // The cursor already stands on row 6, the window's last, so the line end moves the digits out of
  // the window and the empty row 6 up to row 5.
  c.LineEnd();  // a full row and a line end leave one empty row: here it scrolls
  EXPECT_EQ(RowText(c, 5, 5, 14), std::string(10, ' '));
  EXPECT_EQ(c.cursorRow(), 6);
}

struct WindowCase {
  int left, top, right, bottom;
  bool valid;
};

TEST(ConsoleTest, SetWindowTakesOnlyCornersInOrderOnTheScreen) {
  const WindowCase cases[] = {
      {1, 1, 80, 25, true},   {80, 25, 80, 25, true}, {5, 5, 75, 14, true},  {1, 15, 80, 24, true},
      {0, 1, 80, 25, false},  {1, 0, 80, 25, false},  {1, 1, 81, 25, false}, {1, 1, 80, 26, false},
      {11, 1, 10, 25, false}, {1, 11, 80, 10, false}, {-5, -5, 3, 3, false},
  };
  for (const WindowCase& w : cases) {
    Console c;
    // A known state for each case: the cursor at 3,4 in this window is 12,13 on the screen. A
    // refused window must leave all of it alone, while an accepted one puts the cursor in its
    // top-left cell.
    c.SetWindow(10, 10, 20, 20);
    c.GotoXY(3, 4);
    c.SetWindow(w.left, w.top, w.right, w.bottom);
    std::string name = std::to_string(w.left) + "," + std::to_string(w.top) + "," + std::to_string(w.right) + "," +
                       std::to_string(w.bottom);
    if (w.valid) {
      EXPECT_EQ(c.window().left, w.left) << name;
      EXPECT_EQ(c.window().bottom, w.bottom) << name;
      EXPECT_EQ(c.cursorColumn(), w.left) << name;
      EXPECT_EQ(c.cursorRow(), w.top) << name;
    } else {
      EXPECT_EQ(c.window().left, 10) << name;
      EXPECT_EQ(c.window().top, 10) << name;
      EXPECT_EQ(c.window().right, 20) << name;
      EXPECT_EQ(c.window().bottom, 20) << name;
      EXPECT_EQ(c.cursorColumn(), 12) << name;
      EXPECT_EQ(c.cursorRow(), 13) << name;
    }
  }
}

TEST(ConsoleTest, PositionsOutsideTheWindowAreIgnored) {
  struct Position {
    int column, row;
  };
  // The window is 71 by 10, so 72 and 11 are the first positions past its edges, and 0 the last
  // before them.
  const Position outside[] = {{0, 1}, {1, 0}, {72, 1}, {1, 11}, {72, 11}, {-1, 5}, {100, 100}};
  Console c;
  c.SetWindow(5, 5, 75, 14);
  c.GotoXY(2, 3);
  for (const Position& p : outside) {
    c.GotoXY(p.column, p.row);
    EXPECT_EQ(c.cursorColumn(), 6) << p.column << "," << p.row;
    EXPECT_EQ(c.cursorRow(), 7) << p.column << "," << p.row;
  }
  c.GotoXY(71, 10);  // the window's bottom-right cell
  EXPECT_EQ(c.cursorColumn(), 75);
  EXPECT_EQ(c.cursorRow(), 14);
}

TEST(ConsoleTest, ClearFillsTheWindowAloneInTheCurrentAttribute) {
  Console c;
  c.SetBackground(1);
  c.Clear();
  c.SetWindow(5, 5, 75, 14);
  c.SetBackground(7);
  c.SetForeground(0);
  c.GotoXY(3, 3);
  c.Write("text");
  c.Clear();
  EXPECT_EQ(c.cursorColumn(), 5);
  EXPECT_EQ(c.cursorRow(), 5);
  for (int row = 4; row <= 15; ++row) {
    // The loops take in a ring one cell wide around the window. The ring must keep 0x17,
    // background 1 with the startup foreground 7, while inside, the written text must be gone too.
    for (int col = 4; col <= 76; ++col) {
      bool inside = row >= 5 && row <= 14 && col >= 5 && col <= 75;
      EXPECT_EQ(c.At(col, row), (Cell{' ', static_cast<std::uint8_t>(inside ? 0x70 : 0x17)})) << col << "," << row;
    }
  }
}

// The attribute holds the background in its high four bits and the foreground in the low four:
// background 7 with foreground 15 is 0x7F, and foreground 1 then makes it 0x71.
TEST(ConsoleTest, EachColourKeepsTheOther) {
  Console c;
  EXPECT_EQ(c.attribute(), 0x07);
  EXPECT_TRUE(c.attributeIsStartup());
  c.SetForeground(15);
  EXPECT_EQ(c.attribute(), 0x0F);
  EXPECT_FALSE(c.attributeIsStartup());
  c.SetBackground(7);
  EXPECT_EQ(c.attribute(), 0x7F);
  c.SetForeground(1);
  EXPECT_EQ(c.attribute(), 0x71);
  c.SetBackground(0);
  EXPECT_EQ(c.attribute(), 0x01);
  c.Write("a");
  c.SetForeground(12);
  c.Write("b");
  // A cell keeps the attribute it was written in; later colour changes do not reach back to it.
  EXPECT_EQ(c.At(1, 1), (Cell{'a', 0x01}));
  EXPECT_EQ(c.At(2, 1), (Cell{'b', 0x0C}));
  c.RestoreStartupAttribute();
  EXPECT_EQ(c.attribute(), 0x07);
  EXPECT_TRUE(c.attributeIsStartup());
}

TEST(ConsoleTest, TextPastTheRightEdgeGoesOnOverTheFrame) {
  Console c;
  DrawTitleWindow(c);
  c.SetForeground(1);
  c.GotoXY(9, 5);
  const std::string text = "Reading " + std::string(100, 'L');  // 108 characters
  c.Write(text);
  // Window columns 9 to 71 are screen columns 13 to 75: 63 characters, the
  // other 45 from window column 1 of the next row, over the frame.
  EXPECT_EQ(RowText(c, 9, 5, 75), "|" + std::string(7, '4') + text.substr(0, 63));
  // The 45 characters cover the left bar and 44 of the 68 digits, which leaves 24 digits, the
  // right bar and the blank column. They end at screen column 49, so the cursor stands at 50.
  EXPECT_EQ(RowText(c, 10, 5, 75), text.substr(63) + std::string(24, '5') + "|" + " ");
  EXPECT_EQ(c.At(5, 10), (Cell{'L', 0x71}));
  EXPECT_EQ(c.At(4, 10).attr, 0x07);  // left of the window: untouched
  EXPECT_EQ(c.cursorColumn(), 50);
  EXPECT_EQ(c.cursorRow(), 10);
}

TEST(ConsoleTest, TextPastTheLastRowScrollsTheWindowAlone) {
  Console c;
  DrawTitleWindow(c);
  c.SetForeground(1);
  c.GotoXY(9, 9);
  // From window column 9, 63 characters fill row 9 and 71 fill row 10. Filling the last cell
  // scrolls at once, so the ten digits land on the fresh row.
  c.Write(std::string(63 + 71, 'x') + "0123456789");
  // Rows 2 to 10 moved up one row; the new last row is spaces in the
  // current attribute with the last ten characters at its start.
  EXPECT_EQ(RowText(c, 5, 5, 75), "|" + std::string(68, '1') + "| ");
  EXPECT_EQ(RowText(c, 11, 5, 75), "|" + std::string(68, '7') + "| ");
  EXPECT_EQ(RowText(c, 12, 5, 75), "|" + std::string(7, '8') + std::string(63, 'x'));
  EXPECT_EQ(RowText(c, 13, 5, 75), std::string(71, 'x'));
  EXPECT_EQ(RowText(c, 14, 5, 75), "0123456789" + std::string(61, ' '));
  EXPECT_EQ(c.At(75, 14), (Cell{' ', 0x71}));
  EXPECT_EQ(c.At(5, 4), (Cell{' ', 0x07}));   // above the window
  EXPECT_EQ(c.At(5, 15), (Cell{' ', 0x07}));  // below it
  EXPECT_EQ(c.At(76, 5), (Cell{' ', 0x07}));  // right of it
  EXPECT_EQ(c.cursorColumn(), 15);
  EXPECT_EQ(c.cursorRow(), 14);
}

TEST(ConsoleTest, LineEndAtTheLastRowScrolls) {
  Console c;
  c.SetWindow(1, 1, 3, 2);
  c.Write("ab");
  c.LineEnd();
  EXPECT_EQ(c.cursorColumn(), 1);
  EXPECT_EQ(c.cursorRow(), 2);
  // The first line end only moved down, from row 1 to row 2. The next one starts on the last row,
  // so "ab" scrolls away and "c" takes its place.
  c.Write("c");
  c.LineEnd();
  EXPECT_EQ(RowText(c, 1, 1, 3), "c  ");
  EXPECT_EQ(RowText(c, 2, 1, 3), "   ");
  EXPECT_EQ(c.cursorRow(), 2);
}

}  // namespace
}  // namespace quilltop
