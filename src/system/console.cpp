/*
 * Keeps the cells, window, cursor and current attribute in memory and calls the sink after an
 * operation, though not after a colour change alone. Write and LineEnd both move down through
 * NextRow, which scrolls only the window's cells.
 */
#include "system/console.h"

namespace quilltop {

Console::Console(ScreenSink* sink) : sink_(sink) {}

void Console::Changed() const {
  if (sink_ != nullptr) sink_->Update(*this);
}

void Console::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right || top > bottom) {
    return;
  }
  window_ = Window{left, top, right, bottom};
  x_ = y_ = 1;
  Changed();
}

void Console::Clear() {
  for (int row = window_.top; row <= window_.bottom; ++row) {
    for (int col = window_.left; col <= window_.right; ++col) cells_[row - 1][col - 1] = Cell{' ', attr_};
  }
  x_ = y_ = 1;
  Changed();
}

void Console::GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > window_.width() || row > window_.height()) return;
  x_ = column;
  y_ = row;
  Changed();
}

void Console::SetForeground(int colour) {
  // The mask keeps the background bits: colour 12 on attribute 0x70 gives 0x7C.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x0F));
  startup_ = false;
}

void Console::SetBackground(int colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | ((colour & 0x07) << 4));
  startup_ = false;
}

void Console::RestoreStartupAttribute() {
  attr_ = kStartupAttribute;
  startup_ = true;
  Changed();
}

void Console::ScrollUp() {
  // Rows count from 1, so cells_[row] is the row below. Going from the top down copies each row
  // before it is overwritten.
  for (int row = window_.top; row < window_.bottom; ++row) {
    for (int col = window_.left; col <= window_.right; ++col) cells_[row - 1][col - 1] = cells_[row][col - 1];
  }
  for (int col = window_.left; col <= window_.right; ++col) cells_[window_.bottom - 1][col - 1] = Cell{' ', attr_};
}

void Console::NextRow() {
  x_ = 1;
  if (y_ < window_.height()) {
    ++y_;
  } else {
    ScrollUp();
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) {
    cells_[cursorRow() - 1][cursorColumn() - 1] = Cell{static_cast<std::uint8_t>(c), attr_};
    // The wrap comes at once, so a character in the window's bottom right cell already scrolls it.
    if (++x_ > window_.width()) NextRow();
  }
  Changed();
}

void Console::LineEnd() {
  NextRow();
  Changed();
}

}  // namespace quilltop
