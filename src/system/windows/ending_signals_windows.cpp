#include <windows.h>

#include "system/ending_signals.h"

namespace quilltop {
namespace {

volatile std::sig_atomic_t* gBreakFlag = nullptr;
// What removes the pending file; set before the handlers, read by them.
void (*gRemovePending)() = nullptr;

// Held while the temporary bulletin comes into being, is renamed or is
// removed, and by the handler, which runs on a thread of its own. The
// handler never gives it back: once the run is ending, its main thread makes,
// renames or removes no file more before the process is gone.
SRWLOCK gNames = SRWLOCK_INIT;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (gBreakFlag != nullptr) *gBreakFlag = 1;
      return TRUE;
    default:
      // The window is closed, the user logs off or Windows shuts down. The
      // run's own handle keeps the removed file until the process ends,
      // which is at once: the system's handler, next in line, ends it.
      ::AcquireSRWLockExclusive(&gNames);
      if (gRemovePending != nullptr) gRemovePending();
      return FALSE;
  }
}

}  // namespace

void InstallSignalHandlers(volatile std::sig_atomic_t* breakFlag, void (*removePending)()) {
  gBreakFlag = breakFlag;
  gRemovePending = removePending;
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// The console's attributes are given back by the run's own end alone.
void EndAtOnce() {
  if (gRemovePending != nullptr) gRemovePending();
}

EndingSignalsHeld::EndingSignalsHeld() { ::AcquireSRWLockExclusive(&gNames); }

EndingSignalsHeld::~EndingSignalsHeld() { ::ReleaseSRWLockExclusive(&gNames); }

}  // namespace quilltop
