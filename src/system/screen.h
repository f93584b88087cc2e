// Where the console model is shown: the controlling terminal on Linux
// (posix/console_posix.h), the console's screen buffer on Windows (windows/console_windows.h);
// nowhere when the run has none.
#pragma once

#include <array>
#include <memory>

#include "system/console.h"
#include "system/system_calls.h"

namespace quilltop {

// What a screen shows now, cell by cell, as far as its sink knows: a sink
// sends only the cells of the model that differ from it. Columns and rows
// count from 1; a cell never sent is known to show nothing.
class ShownCells {
 public:
  bool Shows(int column, int row, const Cell& cell) const {
    return known_[row - 1][column - 1] && shown_[row - 1][column - 1] == cell;
  }
  void Sent(int column, int row, const Cell& cell) {
    shown_[row - 1][column - 1] = cell;
    known_[row - 1][column - 1] = true;
  }

 private:
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> shown_{};
  std::array<std::array<bool, kScreenColumns>, kScreenRows> known_{};
};

class Screen : public ScreenSink {
 public:
  // Nothing is shown afterwards. The colours stay as the last screen left
  // them.
  virtual void Close() = 0;
};

// The run's screen. Until it is closed, a signal that ends the run gives the
// terminal its default rendition back (ending_signals.h).
std::unique_ptr<Screen> OpenScreen(SystemCalls& sys);

}  // namespace quilltop
