// The signals that end a run before its time, and what the run does about
// them.
//
// Every signal whose default action ends the process (SIGTERM from a
// shutdown, SIGHUP from a closed line, SIGXCPU from a cron CPU limit,
// SIGALRM, SIGUSR1, a fault) is caught: the handler removes the temporary
// bulletin being written, gives the terminal its default rendition back and
// ends the process by the same signal, so that whoever started it sees why
// it ended. SIGINT is Ctrl-Break, which the run honours at its next console
// output; SIGPIPE is ignored, so that a closed standard output is a write
// failure like any other. A signal that the parent already ignored (nohup, a
// job started in the background) stays ignored: the board wants the run to
// complete. SIGKILL and SIGSTOP cannot be caught; a later run clears what a
// killed one left (see replace_file.h).
//
// Windows has no signals but the console's events, which a handler of
// SetConsoleCtrlHandler's hears on a thread of its own
// (ending_signals_windows.cpp): Ctrl-C and Ctrl-Break are the break; closing
// the console window, logging off and shutting down end the run, and the
// handler removes the temporary bulletin first. A process that is
// terminated (Task Manager, a scheduled task's time limit) hears nothing;
// a later run clears what it left, as on Linux.
#pragma once

#include <csignal>

#include "system/system_types.h"

namespace quilltop {

// Installs the handlers. `breakFlag` is set to 1 on SIGINT (on Windows
// Ctrl-C or Ctrl-Break). `removePending` removes the file that the run
// would leave half made (the pending temporary bulletin), as a handler
// may: async-signal-safe, allocating nothing.
void InstallSignalHandlers(volatile std::sig_atomic_t* breakFlag, void (*removePending)());

// What the handler does before the process ends, for an end that comes
// another way and allows no more than a handler does: removes the pending
// file (`removePending`, where the handlers are installed) and gives the
// terminal its default rendition back.
void EndAtOnce();

// Holds the ending signals back for a scope: a handler that ran between a
// file's creation and the publishing of its name would leave the file
// behind, and one that ran between a rename and the withdrawal of the name
// would remove a name that is no longer the run's. On Windows the console's
// handler waits for the scope to end instead.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  // Lets them through again.
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  SignalMask previous_;
};

}  // namespace quilltop
