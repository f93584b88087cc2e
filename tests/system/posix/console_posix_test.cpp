/*
 * Drives a Console through a script of drawing steps and checks, after each one, that the bytes
 * its TerminalSink sent make an emulated terminal show what the console's own model holds. The
 * sink writes into a memory file, Pass hands the new bytes to the emulator, and
 * ExpectTerminalShowsModel compares the two screens cell by cell, so a Pass has to come before
 * each comparison. The script runs on terminals larger and smaller than the 80 x 25 screen. Two
 * more tests cover the rendition after a restore and who closes the descriptor.
 */
#include "system/posix/console_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_emulator.h"
#include "system/console.h"
#include "system/cp437.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using testing::ForeignControl;
using testing::ScreenEmulator;
using testing::TerminalColourOfPc;

// A console shown through a TerminalSink on an emulated terminal of the
// given size. The sink writes into a memory file; after each console
// operation the new bytes go to the emulator.
class ShownConsole {
 public:
  ShownConsole(int columns, int rows)
      : fd_(::memfd_create("terminal", MFD_CLOEXEC)),
        sink_(RealSystemCalls(), BorrowedDescriptor(fd_), columns, rows, "UTF-8"),
        console_(&sink_),
        emulator_(columns, rows) {
    // A terminal left in another rendition and full of other text: nothing
    // shown may depend on either.
    emulator_.Feed("\x1b[1;4;5;7;31;43m");
    // These bytes go straight to the emulator, not through the file, so sent_ stays empty and the
    // first Pass reads from offset 0. The Z is also what the comparison looks for outside the
    // screen.
    for (int i = 0; i < columns * rows; ++i) emulator_.Feed("Z");
  }
  // The sink only borrows the descriptor, so closing it falls to this class.
  ~ShownConsole() { ::close(fd_); }

  Console& console() { return console_; }
  ScreenEmulator& emulator() { return emulator_; }
  const std::string& sent() const { return sent_; }

  // The length of sent_ is also the offset of the next read: with 300 bytes passed on, reading
  // resumes at 300. pread leaves the file position alone, so the sink's next write still follows
  // its last one.
  void Pass() {
    char buf[65536];
    ssize_t n;
    while ((n = ::pread(fd_, buf, sizeof buf, static_cast<off_t>(sent_.size()))) > 0) {
      std::string_view bytes(buf, static_cast<std::size_t>(n));
      sent_.append(bytes);
      emulator_.Feed(bytes);
    }
  }

 private:
  // Members are initialised in the order declared here: the sink needs fd_ already open, and the
  // console is given the sink's address.
  int fd_;
  TerminalSink sink_;
  Console console_;
  ScreenEmulator emulator_;
  std::string sent_;
};

// Every cell that fits on the terminal shows the model's character and
// colours; cells beyond the 80 x 25 screen keep what the terminal had.
void ExpectTerminalShowsModel(ShownConsole& shown, const std::string& step) {
  const Console& model = shown.console();
  const ScreenEmulator& term = shown.emulator();
  // Counts each differing cell, but only the first five are reported, so a wholly wrong screen
  // does not bury the log.
  int wrong = 0;
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      testing::EmulatedCell cell = term.At(column, row);
      // On a 132 x 43 terminal this covers columns 81 to 132 and rows 26 to 43; only the character
      // is compared there, not the colours.
      if (column > kScreenColumns || row > kScreenRows) {
        if (cell.ch != U'Z' && ++wrong <= 5)
          ADD_FAILURE() << step << ": drawn outside the screen at " << column << "," << row;
        continue;
      }
      const Cell& want = model.At(column, row);
      bool same = cell.ch == Cp437ToUnicode(want.ch) && cell.fg == TerminalColourOfPc(Foreground(want.attr)) &&
                  cell.bg == TerminalColourOfPc(Background(want.attr)) && cell.plain;
      if (!same && ++wrong <= 5) {
        ADD_FAILURE() << step << ": cell " << column << "," << row << " shows U+" << std::hex
                      << static_cast<unsigned>(cell.ch) << " fg " << std::dec << cell.fg << " bg " << cell.bg
                      << (cell.plain ? "" : " with other attributes") << "; the model has byte "
                      << static_cast<int>(want.ch) << " attribute " << static_cast<int>(want.attr)
                      << "\nrow: " << term.RowText(row);
      }
    }
  }
  // On a smaller terminal the model's cursor may have no place: at 40 x 10, a cursor on row 13 is
  // not compared.
  if (model.cursorColumn() <= term.columns() && model.cursorRow() <= term.rows()) {
    EXPECT_EQ(term.cursorColumn(), model.cursorColumn()) << step;
    EXPECT_EQ(term.cursorRow(), model.cursorRow()) << step;
  }
}

struct Step {
  const char* name;
  std::function<void(Console&)> run;
};

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The order matters: a step inherits the window, colours and cursor that the steps before it left.
// The line-end step, for one, sets no window and works in rows 2 to 5 of the step before.
const std::vector<Step>& Script() {
  static const std::vector<Step> steps = {
      {"clear the screen in blue",
       [](Console& c) {
         c.SetBackground(1);
         c.Clear();
       }},
      {"write over the last column",
       [](Console& c) {
         c.SetForeground(14);
         c.GotoXY(78, 1);
         c.Write("abcde");
       }},
      {"text across the bottom row, bottom-right cell included",
       [](Console& c) {
         c.SetBackground(4);
         c.SetForeground(15);
         // Columns 60 to 80 are 21 cells, so the last # falls exactly on the corner.
         c.GotoXY(60, 25);
         c.Write(std::string(21, '#'));
       }},
      {"clear the bottom row alone",
       [](Console& c) {
         c.SetWindow(1, 25, 80, 25);
         c.SetBackground(2);
         c.Clear();
       }},
      {"scroll a window in the right-hand corner",
       [](Console& c) {
         c.SetWindow(70, 20, 80, 25);
         c.SetForeground(12);
         c.SetBackground(7);
         // The window has 11 x 6 = 66 cells, so 70 characters cannot fit without scrolling.
         c.Write(std::string(70, '*'));
       }},
      {"every byte, each in its own colour",
       [](Console& c) {
         c.SetWindow(1, 2, 80, 5);
         for (int b = 0; b < 256; ++b) {
           // Byte 156 gets foreground 12 and background 9 % 8 = 1; bytes 128 apart share a pair.
           c.SetForeground(b % 16);
           c.SetBackground((b / 16) % 8);
           c.Write(std::string(1, static_cast<char>(b)));
         }
       }},
      {"line ends at the window's last row",
       [](Console& c) {
         c.LineEnd();
         c.LineEnd();
         c.Write(AllBytes().substr(176, 48));
       }},
      {"cursor moves alone",
       [](Console& c) {
         c.SetWindow(1, 1, 80, 25);
         c.GotoXY(40, 13);
       }},
      {"start-up colours",
       [](Console& c) {
         c.SetWindow(1, 15, 80, 24);
         c.RestoreStartupAttribute();
       }},
  };
  return steps;
}

struct TerminalSize {
  int columns;
  int rows;
};

class TerminalSinkTest : public ::testing::TestWithParam<TerminalSize> {};

TEST_P(TerminalSinkTest, ShowsTheModelAfterEveryOperation) {
  ShownConsole shown(GetParam().columns, GetParam().rows);
  for (const Step& step : Script()) {
    step.run(shown.console());
    shown.Pass();
    ExpectTerminalShowsModel(shown, step.name);
  }
  // Looks at the whole run's bytes together, so a sequence split between two passes is still seen
  // in one piece.
  EXPECT_EQ(ForeignControl(shown.sent()), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSinkTest,
                         ::testing::Values(TerminalSize{80, 25}, TerminalSize{132, 43}, TerminalSize{40, 10},
                                           TerminalSize{80, 24}, TerminalSize{79, 25}),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // hence "80x25".
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

TEST(TerminalSinkTest, RestoringTheStartupAttributeIsTheDefaultRendition) {
  ShownConsole shown(80, 25);
  Console& c = shown.console();
  c.SetBackground(0);
  c.Clear();
  c.SetForeground(12);
  c.Write("x");
  shown.Pass();
  // Shows that the pen had really left the default, so that the check after the restore proves
  // something.
  EXPECT_FALSE(shown.emulator().penIsDefault());
  c.RestoreStartupAttribute();
  shown.Pass();
  EXPECT_TRUE(shown.emulator().penIsDefault());
  // The cells keep their own colours.
  EXPECT_EQ(shown.emulator().At(1, 1).fg, TerminalColourOfPc(12));
}

// The controlling terminal's file is the sink's to close; a test's memory
// file, borrowed, stays its maker's.
TEST(TerminalSinkTest, ClosesItsFileOnlyWhereItIsTheSinks) {
  enum class Given { kOwned, kBorrowed };
  for (Given given : {Given::kOwned, Given::kBorrowed}) {
    const int fd = ::memfd_create("terminal", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    File terminal = given == Given::kOwned ? OwnedDescriptor(fd) : BorrowedDescriptor(fd);
    // The temporary sink is gone at the end of this statement, so the check below sees the effect
    // of its destructor as well as of Close.
    TerminalSink(RealSystemCalls(), std::move(terminal), 80, 25, "UTF-8").Close();
    const bool open = ::fcntl(fd, F_GETFD) != -1;
    EXPECT_EQ(open, given == Given::kBorrowed);
    if (open) ::close(fd);
  }
}

}  // namespace
}  // namespace quilltop
