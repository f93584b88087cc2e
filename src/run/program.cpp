#include "run/program.h"

#include <unistd.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "memberlog/backward_reader.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/ending_signals.h"
#include "platform/file_error.h"
#include "platform/root_rules.h"
#include "platform/terminal.h"
#include "run/command_line.h"
#include "run/plain_words.h"
#include "run/run_end.h"
#include "run/run_sequence.h"
#include "run/runtime_error.h"
#include "run/screens.h"

namespace quilltop {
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

// What may be written when no memory is left: no allocation on the way.
void WriteRaw(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// The run-time error exit for an allocation that failed anywhere: DOS's
// heap overflow, the number the backward reader gives when it gets no
// buffer. By now the run's files are closed and the temporary page is gone.
int OutOfMemoryExit() {
  WriteRaw(STDOUT_FILENO, "Runtime error 203 at 0000:0000.\r\n");
  WriteRaw(STDERR_FILENO, "quilltop: out of memory\n");
  return kDosHeapOverflow;
}

void Complain(const std::string& why) {
  if (!why.empty()) WriteFd(STDERR_FILENO, "quilltop: " + why + "\n");
}

// The run-time error exit: the message on standard output, its plain words
// on standard error, the code as the status.
int RuntimeErrorExit(const FileFailure& failure) {
  WriteFd(STDOUT_FILENO, RuntimeErrorMessage(failure));
  Complain(PlainWords(failure));
  return failure.code & 0xFF;
}

// A descriptor that is closed with the scope.
class HeldDescriptor {
 public:
  HeldDescriptor(SystemCalls& sys, int fd) : sys_(sys), fd_(fd) {}
  ~HeldDescriptor() {
    if (fd_ >= 0) sys_.Close(fd_);
  }
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;

 private:
  SystemCalls& sys_;
  int fd_;
};

int Run(SystemCalls& system, const ProgramSettings& settings) {
  // Root takes the identity of the directory's owner before it opens
  // anything; where it stays root, its rules hold for every file.
  bool root = false;
  try {
    root = TakeDirectoryOwner(system);
  } catch (const FileError& error) {
    return RuntimeErrorExit(error.failure());
  }
  RootRules rules(system);
  SystemCalls& sys = root ? static_cast<SystemCalls&>(rules) : system;

  std::setlocale(LC_CTYPE, "");
  InstallSignalHandlers(&gBreakRequested);

  // One run at a time in a directory; Ctrl-Break ends the wait at once, as
  // nothing has been drawn yet.
  int lockFd = -1;
  try {
    lockFd = LockCurrentDirectory(sys, settings.lockWait, [] { return gBreakRequested != 0; });
  } catch (const FileError& error) {
    return RuntimeErrorExit(error.failure());
  }
  if (lockFd < 0) return 255;
  HeldDescriptor lock(sys, lockFd);

  std::unique_ptr<TerminalSink> terminal = TerminalSink::OpenControllingTerminal();
  SetSignalTerminal(terminal->fd());
  auto closeTerminal = [&terminal] {
    SetSignalTerminal(-1);
    terminal->Close();
  };
  Console console(terminal.get());
  Screens screens(console);
  BackwardReader reader(sys);
  try {
    RunSequence(sys, screens, reader);
    SetSignalTerminal(-1);  // the start-up colours are back
    return 0;
  } catch (const RunStop& stop) {
    closeTerminal();
    Complain(stop.why);
    return stop.status;
  } catch (const FileError& error) {
    // The run-time error exit: the console is flushed and closed, the
    // message goes to standard output, the code is the status.
    closeTerminal();
    return RuntimeErrorExit(error.failure());
  }
}

}  // namespace

int RunProgram(int argc, char** argv, SystemCalls& sys, const ProgramSettings& settings) {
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
  // An allocation that fails is a run-time error like a file failure,
  // never an abort: the unwinding removes the pending temporary page and
  // closes the console first, also where it fails while another failure
  // is being reported.
  try {
    return Run(sys, settings);
  } catch (const std::bad_alloc&) {
    return OutOfMemoryExit();
  }
}

}  // namespace quilltop
