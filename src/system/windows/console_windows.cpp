/*
 * Draws the console model into the window by sending only what differs from what was sent before.
 * The view is taken once, at construction; each Update then compares the model with `shown_`,
 * writes at most one span a row, and afterwards sets the cursor and attributes where needed.
 * Without a device, Update does nothing.
 */
#include "system/windows/console_windows.h"

#include <algorithm>
#include <vector>

#include "system/cp437.h"

namespace quilltop {

std::unique_ptr<Screen> OpenScreen(SystemCalls&) { return std::make_unique<WindowsConsoleSink>(OpenStandardConsole()); }

WindowsConsoleSink::WindowsConsoleSink(std::unique_ptr<ConsoleDevice> device) : device_(std::move(device)) {
  if (device_ && !device_->Look(view_)) device_.reset();
}

void WindowsConsoleSink::Update(const Console& console) {
  if (!device_) return;
  // A window smaller than the model shows its top left part.
  const int columns = std::min(kScreenColumns, view_.columns);
  const int rows = std::min(kScreenRows, view_.rows);
  bool wrote = false;
  std::vector<ConsoleCell> span;
  for (int row = 1; row <= rows; ++row) {
    // One write per row, from its first changed cell to its last.
    int first = 0;
    int last = 0;
    for (int column = 1; column <= columns; ++column) {
      if (shown_.Shows(column, row, console.At(column, row))) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first == 0) continue;
    span.clear();
    for (int column = first; column <= last; ++column) {
      const Cell& cell = console.At(column, row);
      span.push_back({static_cast<char16_t>(Cp437ToUnicode(cell.ch)), cell.attr});
      shown_.Sent(column, row, cell);
    }
    // Changes in columns 5 and 9 send all five cells from 5 to 9, starting at buffer column
    // `view_.left` + 4, as the model counts from 1.
    device_->WriteRow(view_.left + first - 1, view_.top + row - 1, span.data(), static_cast<int>(span.size()));
    wrote = true;
  }
  const int column = console.cursorColumn();
  const int row = console.cursorRow();
  // After any write the cursor is set again even if unmoved. One outside the window is neither set
  // nor remembered.
  if (column <= view_.columns && row <= view_.rows && (wrote || column != cursorColumn_ || row != cursorRow_)) {
    device_->SetCursor(view_.left + column - 1, view_.top + row - 1);
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  const int attributes = console.attributeIsStartup() ? view_.attributes : console.attribute();
  if (attributes != attributes_) {
    device_->SetAttributes(static_cast<std::uint16_t>(attributes));
    attributes_ = attributes;
  }
}

}  // namespace quilltop
