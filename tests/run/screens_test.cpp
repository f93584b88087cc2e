#include "run/screens.h"

#include <gtest/gtest.h>

#include <string>

#include "run/run_end.h"
#include "system/console.h"

namespace quilltop {
namespace {

std::string RowText(const Console& c, int row, int from = 1, int to = 80) {
  std::string s;
  for (int col = from; col <= to; ++col) s += static_cast<char>(c.At(col, row).ch);
  return s;
}

std::string Padded(const std::string& text, std::size_t width = 75) {
  return text + std::string(width - text.size(), ' ');
}

struct LogStopCase {
  std::string logPath;
  std::string row4, row5;  // screen columns 1 to 75
  int firstHintRow;
  int cursorRow;
};

TEST(StopLogMissingTest, NamesTheLogAndWrapsALongPathAtColumn75) {
  const std::string path70 = "/SRV/BBS/" + std::string(61, 'M');  // 70 characters
  const LogStopCase cases[] = {
      {"MEMBERS.LOG", Padded("Could not find MEMBERS.LOG"), Padded(""), 6, 8},
      {path70, "Could not find " + path70.substr(0, 60), Padded(path70.substr(60)), 7, 9},
  };
  for (const LogStopCase& c : cases) {
    Console console;
    Screens screens(console);
    screens.TitleBox();
    try {
      screens.StopLogMissing(c.logPath, "why");
      ADD_FAILURE() << "returned";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
      EXPECT_EQ(stop.why, "why");
    }
    EXPECT_EQ(RowText(console, 4, 1, 75), c.row4);
    EXPECT_EQ(RowText(console, 5, 1, 75), c.row5);
    EXPECT_EQ(RowText(console, c.firstHintRow, 1, 75),
              Padded("Please check that the file names and paths in QUILLTOP.CFG"));
    EXPECT_EQ(RowText(console, c.firstHintRow + 1, 1, 75), Padded("are correct, then try running QUILLTOP.EXE again."));
    EXPECT_EQ(console.At(1, 4).attr, 0x0C);               // light red on black
    EXPECT_EQ(console.At(1, c.firstHintRow).attr, 0x0A);  // light green on black
    EXPECT_EQ(console.At(76, 5).attr, 0x07);              // beside the stop window the first clear's black stays
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(console.cursorRow(), c.cursorRow);
    EXPECT_EQ(console.attribute(), 0x0A);  // the colours are not restored
  }
}

// Ctrl-Break is honoured at the next console output: "^C" and a line end
// at the cursor, then the run ends with status 255.
TEST(CtrlBreakTest, EndsTheRunAtTheNextOutput) {
  Console console;
  Screens screens(console);
  screens.TitleBox();
  screens.ShowProgress(6, "Writing NEWMEM.ANS");
  gBreakRequested = 1;
  try {
    screens.ShowProgress(7, "No ASCII File Selected");
    ADD_FAILURE() << "returned";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 255);
  }
  EXPECT_EQ(gBreakRequested, 0);
  // Window row 7 is screen row 11; column 9 is screen column 13.
  EXPECT_EQ(RowText(console, 11, 5, 75), "\xBA" + std::string(7, ' ') + "^C" + std::string(59, ' ') + "\xBA ");
  EXPECT_EQ(console.At(13, 11), (Cell{'^', 0x71}));
  EXPECT_EQ(console.cursorColumn(), 5);
  EXPECT_EQ(console.cursorRow(), 12);
}

}  // namespace
}  // namespace quilltop
