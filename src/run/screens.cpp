/*
 * Draws the run's screens on one console and turns a pending break into the end of the run. Text,
 * line ends and clears go through private wrappers that check gBreakRequested first, while window,
 * cursor and colour changes go straight to the console. TitleBox sets the window in which the
 * progress rows are placed, so it must come before them.
 */
#include "run/screens.h"

#include <string>

#include "bulletin/bulletin_format.h"
#include "run/run_end.h"

namespace quilltop {

volatile std::sig_atomic_t gBreakRequested = 0;

namespace {

constexpr char kDoubleHorizontal = '\xCD';  // ═
constexpr char kDoubleVertical = '\xBA';    // ║

// 70 characters in a title window 71 columns wide (75 - 5 + 1): a full row never wraps, so the
// tenth does not scroll the box.
std::string FrameRow(char left, char fill, char right) { return left + std::string(68, fill) + right; }

}  // namespace

void Screens::CheckBreak() {
  if (gBreakRequested) Break();
}

void Screens::Break() {
  // Cleared first, and console_ written directly, so that this output does not lead back through
  // CheckBreak into Break.
  gBreakRequested = 0;
  console_.Write("^C");
  console_.LineEnd();
  throw RunStop{255, ""};
}

void Screens::Write(std::string_view text) {
  CheckBreak();
  console_.Write(text);
}

void Screens::LineEnd() {
  CheckBreak();
  console_.LineEnd();
}

void Screens::Clear() {
  CheckBreak();
  console_.Clear();
}

void Screens::TitleBox() {
  console_.SetBackground(kBlack);
  // This clears the window still in force, the whole screen on a new Console, before the smaller
  // one is set.
  Clear();
  console_.SetWindow(5, 5, 75, 14);
  console_.SetBackground(kLightGrey);
  Clear();
  console_.SetForeground(kBlack);
  const std::string open = FrameRow(kDoubleVertical, ' ', kDoubleVertical);
  const std::string rows[10] = {
      FrameRow('\xC9', kDoubleHorizontal, '\xBB'),  // ╔ ═ ╗
      open,
      FrameRow('\xCC', kDoubleHorizontal, '\xB9'),  // ╠ ═ ╣
      open,
      open,
      open,
      open,
      open,
      open,
      FrameRow('\xC8', kDoubleHorizontal, '\xBC'),  // ╚ ═ ╝
  };
  for (int row = 1; row <= 10; ++row) {
    console_.GotoXY(1, row);
    Write(rows[row - 1]);
  }
  console_.SetForeground(kRed);
  console_.SetBackground(kLightGrey);
  console_.GotoXY(5, 2);
  Write(std::string("  QuillTop ") + kBannerVersion + " - Maplerun Codeshop (555) 013-6690/6691/6692");
}

void Screens::ShowProgress(int row, std::string_view text) {
  console_.SetForeground(kBlue);
  // Relative to the title window: row 4 is screen row 8, column 9 is screen column 13.
  console_.GotoXY(9, row);
  Write(text);
}

void Screens::ClearProgress(int row) {
  console_.SetForeground(kBlack);
  console_.GotoXY(1, row);
  Write(FrameRow(kDoubleVertical, ' ', kDoubleVertical));
}

void Screens::BeginStopScreen() {
  console_.SetBackground(kBlack);
  console_.SetWindow(1, 1, 75, 25);
  Clear();
  console_.SetForeground(kLightRed);
  LineEnd();
  LineEnd();
  LineEnd();
}

void Screens::StopConfigMissing(const std::string& why) {
  BeginStopScreen();
  Write("QUILLTOP.CFG NOT FOUND!");
  LineEnd();
  console_.SetForeground(kLightGreen);
  LineEnd();
  Write("Please make sure that QUILLTOP.EXE & QUILLTOP.CFG are in");
  LineEnd();
  Write("the same directory, and change to that directory before");
  LineEnd();
  Write("running QUILLTOP.EXE");
  LineEnd();
  throw RunStop{1, why};
}

void Screens::StopLogMissing(const std::string& logPath, const std::string& why) {
  BeginStopScreen();
  Write("Could not find " + logPath);
  LineEnd();
  console_.SetForeground(kLightGreen);
  LineEnd();
  Write("Please check that the file names and paths in QUILLTOP.CFG");
  LineEnd();
  Write("are correct, then try running QUILLTOP.EXE again.");
  LineEnd();
  throw RunStop{1, why};
}

void Screens::End() {
  // Starts just below the title box, whose last row is 14; nothing is cleared, and a pending break
  // is not looked at.
  console_.SetWindow(1, 15, 80, 24);
  console_.RestoreStartupAttribute();
}

}  // namespace quilltop
