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

void InstallSignalHandlers() {
  // A closed standard output is a write failure like any other.
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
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
  Console console(terminal.get());
  Screens screens(console);
  FileSystem& fs = RealFileSystem();
  BackwardReader reader(fs);
  try {
    RunSequence(fs, screens, reader);
    return 0;
  } catch (const RunStop& stop) {
    terminal->Close();
    Complain(stop.why);
    return stop.status;
  } catch (const FileError& error) {
    // The run-time error exit: the console is flushed and closed, the
    // message goes to standard output, the code is the status.
    terminal->Close();
    const FileFailure& failure = error.failure();
    WriteFd(STDOUT_FILENO, RuntimeErrorMessage(failure));
    Complain(PlainWords(failure));
    return failure.code & 0xFF;
  }
}
