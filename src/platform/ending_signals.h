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
#pragma once

#include <signal.h>

#include <csignal>

namespace quilltop {

// The signals the handler ends the process for.
sigset_t EndingSignalSet();

// Installs the handlers. `breakFlag` is set to 1 on SIGINT.
void InstallSignalHandlers(volatile std::sig_atomic_t* breakFlag);

// The terminal that the handler gives its default rendition back; -1 for
// none. Withdrawn before the terminal is closed, so that the handler never
// writes to a descriptor number that a file may have taken over.
void SetSignalTerminal(int fd);

// Holds the ending signals back for a scope: a handler that ran between a
// file's creation and the publishing of its name would leave the file
// behind, and one that ran between a rename and the withdrawal of the name
// would remove a name that is no longer the run's.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  // The errno of the call made under it stays for the caller to read.
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace quilltop
