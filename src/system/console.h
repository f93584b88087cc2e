// The PC text console as a model in memory: 80 x 25 cells of code page 437
// characters in the 16 PC colours, written through one rectangular window.
//
// Everything the program shows goes through this model; a ScreenSink shows
// it somewhere (the controlling terminal, or nowhere) after each operation,
// so that a run that stops midway still shows what it did.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quilltop {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// A PC text attribute: background colour in bits 4 to 6, foreground in 0 to 3.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

inline int Foreground(std::uint8_t attr) { return attr & 0x0F; }
inline int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }

struct Window {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

class Console;

class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  // Called when a console operation has ended, with the model as it stands.
  virtual void Update(const Console& console) = 0;
};

class Console {
 public:
  // The start-up attribute: on a PC the attribute under the cursor; a
  // terminal's own default rendition stands for it (see attributeIsStartup).
  static constexpr std::uint8_t kStartupAttribute = 0x07;

  explicit Console(ScreenSink* sink = nullptr);

  // Corners out of order or off the screen: nothing happens. Otherwise the
  // window is set and the cursor goes to its top-left cell.
  void SetWindow(int left, int top, int right, int bottom);
  // Fills the window with spaces in the current attribute; cursor to (1, 1).
  void Clear();
  // Cursor to a position relative to the window; outside it, ignored.
  void GotoXY(int column, int row);
  void SetForeground(int colour);  // 0 to 15, keeps the background
  void SetBackground(int colour);  // 0 to 7, keeps the foreground
  void RestoreStartupAttribute();
  // Each character at the cursor, wrapping and scrolling inside the window.
  void Write(std::string_view text);
  // CR LF: column 1 of the next window row, scrolling at the last.
  void LineEnd();

  // Screen positions count from 1.
  const Cell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
  int cursorColumn() const { return window_.left + x_ - 1; }  // on the screen
  int cursorRow() const { return window_.top + y_ - 1; }
  const Window& window() const { return window_; }
  std::uint8_t attribute() const { return attr_; }
  // True while the start-up attribute is current (set at start and by
  // RestoreStartupAttribute, ended by setting a colour).
  bool attributeIsStartup() const { return startup_; }

 private:
  void NextRow();
  void ScrollUp();
  void Changed() const;

  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  Window window_{};
  int x_ = 1;  // cursor, relative to the window
  int y_ = 1;
  std::uint8_t attr_ = kStartupAttribute;
  bool startup_ = true;
  ScreenSink* sink_;
};

}  // namespace quilltop
