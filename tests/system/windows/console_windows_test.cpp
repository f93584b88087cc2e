// The console model as the Windows console shows it, against a fake console
// that keeps a screen buffer: what Wine cannot show (the classic console's
// cells, colours and cursor) is read back from the fake.
#include "system/windows/console_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quilltop {
namespace {

struct FakeState {
  ConsoleDevice::View view;
  std::map<std::pair<int, int>, ConsoleCell> cells;  // (column, row) of the buffer
  int writes = 0;                                    // WriteRow calls
  int cellsWritten = 0;
  std::pair<int, int> cursor{-1, -1};
  int attributes = -1;
};

class FakeConsole final : public ConsoleDevice {
 public:
  explicit FakeConsole(FakeState& state) : state_(state) {}
  bool Look(View& view) override {
    view = state_.view;
    return true;
  }
  void WriteRow(int column, int row, const ConsoleCell* cells, int count) override {
    ++state_.writes;
    state_.cellsWritten += count;
    for (int i = 0; i < count; ++i) state_.cells[{column + i, row}] = cells[i];
  }
  void SetCursor(int column, int row) override { state_.cursor = {column, row}; }
  void SetAttributes(std::uint16_t attributes) override { state_.attributes = attributes; }

 private:
  FakeState& state_;
};

class WindowsConsoleTest : public ::testing::Test {
 protected:
  // A console window of 120 x 30 cells scrolled to row 200 of its buffer,
  // yellow on blue at start.
  void SetUp() override { state_.view = {4, 200, 120, 30, 0x1E}; }
  void Open() {
    sink_ = std::make_unique<WindowsConsoleSink>(std::make_unique<FakeConsole>(state_));
    console_ = std::make_unique<Console>(sink_.get());
  }
  // The fake's cell at a screen position of the model.
  const ConsoleCell& At(int column, int row) { return state_.cells[{4 + column - 1, 200 + row - 1}]; }

  FakeState state_;
  std::unique_ptr<WindowsConsoleSink> sink_;
  std::unique_ptr<Console> console_;
};

TEST_F(WindowsConsoleTest, DrawsCodePage437CellsInThePcColoursWhereTheWindowWas) {
  Open();
  console_->SetBackground(7);
  console_->SetForeground(4);
  console_->GotoXY(5, 2);
  console_->Write("\xC9\xCD\x01 A");  // ╔ ═ ☺, a space and a letter
  EXPECT_EQ(At(5, 2).ch, u'\u2554');
  EXPECT_EQ(At(6, 2).ch, u'\u2550');
  EXPECT_EQ(At(7, 2).ch, u'\u263A');  // a PC screen draws every byte, none is a control
  EXPECT_EQ(At(9, 2).ch, u'A');
  // Red on light grey: the PC attribute is the console's.
  EXPECT_EQ(At(5, 2).attributes, FOREGROUND_RED | BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE);
  // The cells around it are the model's blanks in the start-up attribute.
  EXPECT_EQ(At(4, 2).ch, u' ');
  EXPECT_EQ(At(4, 2).attributes, 0x07);
  EXPECT_EQ(state_.cursor, std::make_pair(4 + 10 - 1, 200 + 2 - 1));
}

TEST_F(WindowsConsoleTest, WritesOnlyTheCellsThatChanged) {
  Open();
  console_->Clear();
  const int firstCells = state_.cellsWritten;
  EXPECT_EQ(firstCells, 80 * 25);  // the whole model once
  console_->GotoXY(10, 3);
  console_->Write("Hi");
  EXPECT_EQ(state_.cellsWritten - firstCells, 2);
  // Writing the same again changes no cell, but the cursor moves on.
  console_->GotoXY(10, 3);
  const int writes = state_.writes;
  console_->Write("Hi");
  EXPECT_EQ(state_.writes, writes);
  EXPECT_EQ(state_.cursor, std::make_pair(4 + 12 - 1, 200 + 3 - 1));
}

TEST_F(WindowsConsoleTest, ConsoleAttributesFollowTheModelAndStartUpOnesComeBack) {
  Open();
  console_->SetBackground(0);
  console_->SetForeground(12);
  console_->Write("x");
  EXPECT_EQ(state_.attributes, 0x0C);  // what text written next (a run-time error) is in
  console_->RestoreStartupAttribute();
  EXPECT_EQ(state_.attributes, 0x1E);  // the console's own, not the model's 0x07
}

TEST_F(WindowsConsoleTest, ASmallerWindowShowsWhatFits) {
  state_.view = {0, 0, 40, 10, 0x07};
  Open();
  console_->Clear();
  for (const auto& [at, cell] : state_.cells) {
    EXPECT_LT(at.first, 40);
    EXPECT_LT(at.second, 10);
  }
  EXPECT_EQ(state_.cellsWritten, 40 * 10);
  console_->SetWindow(1, 15, 80, 24);  // the normal end: below the window
  EXPECT_EQ(state_.cursor, std::make_pair(0, 0));
}

TEST_F(WindowsConsoleTest, NothingIsShownOnceClosed) {
  Open();
  console_->Write("a");
  const int writes = state_.writes;
  sink_->Close();
  console_->Write("b");
  EXPECT_EQ(state_.writes, writes);
}

}  // namespace
}  // namespace quilltop
