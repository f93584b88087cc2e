// Showing the console model on the controlling terminal.
//
// The model's changed cells are sent as each console operation ends: cursor
// positioning and SGR colours for the 16 PC colours, every cell with its own
// attribute, code page 437 turned into the locale's characters so that no
// control byte ever reaches the terminal. No alternate screen and no terminal
// mode change: the screen stays after the run. Without a controlling
// terminal (cron, a board event) nothing is shown.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "system/console.h"
#include "system/screen.h"
#include "system/system_calls.h"

namespace quilltop {

class TerminalSink final : public Screen {
 public:
  // The controlling terminal (/dev/tty), or a sink that shows nothing when
  // there is none.
  static std::unique_ptr<TerminalSink> OpenControllingTerminal(SystemCalls& sys);
  // A sink that writes to `terminal` (the terminal, or a test's memory
  // file), with the terminal's size and character set (TerminalGlyphs).
  // No file: a sink that shows nothing. Its Close closes the file, unless
  // it is borrowed (File::Borrowed), which stays its owner's.
  TerminalSink(SystemCalls& sys, File terminal, int columns, int rows, const char* codeset);
  ~TerminalSink() override;

  void Update(const Console& console) override;
  // Closes the terminal; nothing is shown afterwards. The colours stay as
  // the last screen left them.
  void Close() override;
  // The terminal, for the signal handler's last SGR 0; no file when none.
  const File& terminal() const { return terminal_; }

 private:
  SystemCalls& sys_;
  File terminal_;
  int columns_;
  int rows_;
  ShownCells shown_;  // what the terminal shows now
  bool sentDefaultRendition_ = false;
  int lastCursorColumn_ = 0;
  int lastCursorRow_ = 0;
  std::array<std::string, 256> glyphs_;  // each byte as the terminal's text

  void Send(const std::string& bytes);
};

}  // namespace quilltop
