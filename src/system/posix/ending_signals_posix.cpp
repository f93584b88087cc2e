#include "system/ending_signals.h"

#include <unistd.h>

#include "system/posix/ending_signals_posix.h"
#include "system/posix/file_posix.h"
#include "system/system_calls.h"

namespace quilltop {
namespace {

volatile std::sig_atomic_t* gBreakFlag = nullptr;
// What removes the pending file; set before the handlers, read by them.
void (*gRemovePending)() = nullptr;
// The terminal's descriptor, -1 for none.
volatile std::sig_atomic_t gSignalTerminal = -1;

// Whose default action ends the process: every signal but those that are
// ignored, stop or continue it by default (SIGCHLD, SIGURG, SIGWINCH,
// SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU), the two that cannot be caught
// (SIGKILL, SIGSTOP), SIGINT (Ctrl-Break) and SIGPIPE (ignored, see above).
bool EndsTheRun(int sig) {
  switch (sig) {
    case SIGINT:
    case SIGPIPE:
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGCONT:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH: return false;
    default: return true;
  }
}

// The signals there are: the classic ones and the real-time ones that the
// C library leaves to programs.
template <typename Each>
void ForEachSignal(Each each) {
  for (int sig = 1; sig < SIGRTMIN; ++sig) {
    sigset_t probe;
    sigemptyset(&probe);
    if (sigaddset(&probe, sig) == 0) each(sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

extern "C" void OnInterrupt(int) {
  if (gBreakFlag != nullptr) *gBreakFlag = 1;
}

// Only async-signal-safe calls; it never returns.
extern "C" void OnEndingSignal(int sig) {
  EndAtOnce();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  // Held while its handler runs, the raised signal is delivered, with its
  // default action, as soon as it is let through.
  ::raise(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

bool IgnoredByParent(int sig) {
  struct sigaction inherited {};
  return sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

}  // namespace

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachSignal([&set](int sig) {
    if (EndsTheRun(sig)) sigaddset(&set, sig);
  });
  return set;
}

void InstallSignalHandlers(volatile std::sig_atomic_t* breakFlag, void (*removePending)()) {
  gBreakFlag = breakFlag;
  gRemovePending = removePending;
  std::signal(SIGPIPE, SIG_IGN);

  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = SA_RESTART;
  if (!IgnoredByParent(SIGINT)) sigaction(SIGINT, &interrupt, nullptr);

  // While one ending signal is handled, the others wait: the handler ends
  // the process before they are let through.
  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  ending.sa_mask = EndingSignalSet();
  sigaddset(&ending.sa_mask, SIGINT);
  ForEachSignal([&ending](int sig) {
    if (EndsTheRun(sig) && !IgnoredByParent(sig)) sigaction(sig, &ending, nullptr);
  });
}

void SetSignalTerminal(const File& terminal) { gSignalTerminal = DescriptorOf(terminal); }

void EndAtOnce() {
  if (gRemovePending != nullptr) gRemovePending();
  const int terminal = gSignalTerminal;
  if (terminal >= 0 && ::write(terminal, "\x1b[0m", 4) < 0) {
    // Nothing more can be done.
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set = EndingSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quilltop
