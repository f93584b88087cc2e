// quilltop: writes the board's bulletins of newest supporting members.
//
// The program entry is the one place where the process ends: every stop,
// break and file failure is carried up to here as a value or an exception.

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "memberlog/backward_reader.h"
#include "platform/console.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/replace_file.h"
#include "platform/terminal.h"
#include "run/command_line.h"
#include "run/plain_words.h"
#include "run/run_end.h"
#include "run/run_sequence.h"
#include "run/runtime_error.h"
#include "run/screens.h"

namespace {

void WriteFd(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void Complain(const std::string& why) {
  if (!why.empty()) WriteFd(STDERR_FILENO, "quilltop: " + why + "\n");
}

extern "C" void OnInterrupt(int) { quilltop::gBreakRequested = 1; }

// The terminal that the ending handler gives its default rendition back,
// -1 for none. Withdrawn before the terminal is closed, so the handler never
// writes to a descriptor number that a file may have taken over.
volatile std::sig_atomic_t gSignalTerminal = -1;

// SIGTERM or SIGHUP, at any moment: the bulletin being written is left as
// it was, the terminal's colours are reset, and the process ends by the
// same signal, so that whoever started it sees why it ended. Only
// async-signal-safe calls; it never returns.
extern "C" void OnEndingSignal(int sig) {
  if (const char* pending = quilltop::PendingTemporaryFile()) ::unlink(pending);
  int terminal = gSignalTerminal;
  if (terminal >= 0 && ::write(terminal, "\x1b[0m", 4) < 0) {
    // Nothing more can be done for the screen.
  }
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

void InstallSignalHandlers() {
  // A closed standard output is a write failure like any other.
  std::signal(SIGPIPE, SIG_IGN);
  // A signal that the parent had ignored stays ignored (nohup, a job
  // started in the background): the board wants the run to complete.
  auto ignoredByParent = [](int sig) {
    struct sigaction inherited {};
    return sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
  };

  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (!ignoredByParent(SIGINT)) sigaction(SIGINT, &action, nullptr);

  // While one ending signal is handled, the others wait: the handler ends
  // the process before they are let through.
  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  sigaddset(&ending.sa_mask, SIGINT);
  for (int sig : quilltop::kEndingSignals) sigaddset(&ending.sa_mask, sig);
  for (int sig : quilltop::kEndingSignals) {
    if (!ignoredByParent(sig)) sigaction(sig, &ending, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quilltop;
  switch (ParseCommandLine(argc, argv)) {
    case CommandLineAction::kHelp:
      WriteFd(STDOUT_FILENO, HelpText());
      return 0;
    case CommandLineAction::kVersion:
      WriteFd(STDOUT_FILENO, VersionText());
      return 0;
    case CommandLineAction::kUsageError:
      WriteFd(STDERR_FILENO, UsageErrorText());
      return kUsageStatus;
    case CommandLineAction::kRun:
      break;
  }

  std::setlocale(LC_CTYPE, "");
  InstallSignalHandlers();
  std::unique_ptr<TerminalSink> terminal = TerminalSink::OpenControllingTerminal();
  gSignalTerminal = terminal->fd();
  auto closeTerminal = [&terminal] {
    gSignalTerminal = -1;
    terminal->Close();
  };
  Console console(terminal.get());
  Screens screens(console);
  FileSystem& fs = RealFileSystem();
  BackwardReader reader(fs);
  try {
    RunSequence(fs, screens, reader);
    gSignalTerminal = -1;  // the start-up colours are back
    return 0;
  } catch (const RunStop& stop) {
    closeTerminal();
    Complain(stop.why);
    return stop.status;
  } catch (const FileError& error) {
    // The run-time error exit: the console is flushed and closed, the
    // message goes to standard output, the code is the status.
    closeTerminal();
    const FileFailure& failure = error.failure();
    WriteFd(STDOUT_FILENO, RuntimeErrorMessage(failure));
    Complain(PlainWords(failure));
    return failure.code & 0xFF;
  }
}
