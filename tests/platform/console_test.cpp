#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltop {
namespace {

// Columns and row are the screen's, and both ends are included: 5 to 75 gives 71 characters, the
// title window's full width.
std::string RowText(const Console& c, int row, int from, int to) {
  std::string s;
  for (int col = from; col <= to; ++col) s += static_cast<char>(c.At(col, row).ch);
  return s;
}

TEST(ConsoleTest, WritingTheLastColumnMovesToTheNextRowAtOnce) {
  Console c;
  c.SetWindow(5, 5, 14, 6);  // 10 x 2
  c.Clear();
  c.Write("0123456789");
  EXPECT_EQ(c.cursorColumn(), 5);
  EXPECT_EQ(c.cursorRow(), 6);
  c.LineEnd();  // a full row and a line end leave one empty row: here it scrolls
  EXPECT_EQ(RowText(c, 5, 5, 14), std::string(10, ' '));
  EXPECT_EQ(c.cursorRow(), 6);
}
}  // namespace
}  // namespace quilltop
