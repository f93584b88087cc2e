// Showing the console model in a Windows console.
//
// The 80 x 25 model is drawn into the console's screen buffer, over the
// part of it that the window shows when the run starts: each changed cell as
// its code page 437 character in Unicode, with the PC attribute as the
// console attribute (the two have the same bits: blue, green, red and
// intensity of the foreground, then of the background). The cursor is left
// where the model leaves it, and the console's current attributes follow the
// model's, the start-up ones while the model's start-up attribute is current.
// This works alike in the classic console and in Windows Terminal. With
// standard output no console (redirected, a scheduled task) nothing is shown.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "system/console.h"
#include "system/screen.h"

namespace quilltop {

struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0;
};

// What the sink asks of the console (windows/console_api_windows.cpp, or a test's
// fake). Positions are the screen buffer's, counted from 0.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  struct View {
    int left = 0, top = 0, columns = 0, rows = 0;  // the part of the buffer the window shows
    std::uint16_t attributes = 0;                  // those text is written in now
  };
  // False when there is no console to look at.
  virtual bool Look(View& view) = 0;
  // `count` cells of one row, from `column` on.
  virtual void WriteRow(int column, int row, const ConsoleCell* cells, int count) = 0;
  virtual void SetCursor(int column, int row) = 0;
  virtual void SetAttributes(std::uint16_t attributes) = 0;
};

// The console of the standard output, or nullptr where that is no console.
std::unique_ptr<ConsoleDevice> OpenStandardConsole();

class WindowsConsoleSink final : public Screen {
 public:
  // A null device, or one that cannot be looked at: nothing is shown.
  explicit WindowsConsoleSink(std::unique_ptr<ConsoleDevice> device);

  void Update(const Console& console) override;
  void Close() override { device_.reset(); }

 private:
  std::unique_ptr<ConsoleDevice> device_;
  ConsoleDevice::View view_;  // as the run found it: where the model lies and the start-up attributes
  ShownCells shown_;          // what the buffer shows now
  int cursorColumn_ = 0;      // the last cursor set, screen positions; 0: none yet
  int cursorRow_ = 0;
  int attributes_ = -1;  // the last attributes set; -1: none yet
};

}  // namespace quilltop
