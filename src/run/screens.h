// Every text that the run shows on the console: the title box, the progress
// lines, the two stop screens and the end window.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "system/console.h"

namespace quilltop {

// Set by the handler of the break, Ctrl-C or Ctrl-Break
// (platform/ending_signals.h). The run ends at the next console output, as a
// DOS program's did.
extern volatile std::sig_atomic_t gBreakRequested;

// PC text palette numbers of the colours the screens use.
enum PcColour { kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kLightGreen = 10, kLightRed = 12 };

// The title box's row of the configuration's progress line, the run's
// first.
constexpr int kConfigRow = 4;

class Screens {
 public:
  explicit Screens(Console& console) : console_(console) {}

  void TitleBox();
  // Foreground blue, cursor to column 9 of a title-box row, the text.
  void ShowProgress(int row, std::string_view text);
  // The progress row blank again, as the title box drew it.
  void ClearProgress(int row);
  // The configuration stop screen; throws RunStop with status 1.
  [[noreturn]] void StopConfigMissing(const std::string& why);
  // The member log stop screen naming logPath; throws RunStop with status 1.
  [[noreturn]] void StopLogMissing(const std::string& logPath, const std::string& why);
  // The window below the title box and the start-up colours again.
  void End();
  // Honours a pending Ctrl-Break: "^C", a line end, and RunStop with status
  // 255. Every console output does so first.
  void CheckBreak();
  // Ends the run as a Ctrl-Break does, for one that a wait has already
  // taken in.
  [[noreturn]] void Break();

 private:
  // Console output, each first honouring a pending Ctrl-Break.
  void Write(std::string_view text);
  void LineEnd();
  void Clear();
  // Black window over the left 75 columns, light red, three empty rows.
  void BeginStopScreen();

  Console& console_;
};

}  // namespace quilltop
