#include "run/program.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <clocale>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/backward_reader.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/run_config.h"
#include "platform/directory_lock.h"
#include "platform/file_error.h"
#include "platform/replace_file.h"
#include "platform/root_rules.h"
#include "platform/standard_input.h"
#include "run/check.h"
#include "run/command_line.h"
#include "run/plain_words.h"
#include "run/run_end.h"
#include "run/run_sequence.h"
#include "run/runtime_error.h"
#include "run/screens.h"
#include "system/console.h"
#include "system/dos_error.h"
#include "system/ending_signals.h"
#include "system/file_facts.h"
#include "system/screen.h"

namespace quilltop {
namespace {

// What the program says on standard output and error; nothing more can be
// done where that fails.
void Say(SystemCalls& sys, StandardStream stream, std::string_view text) {
  WriteFully(sys, sys.Standard(stream), text.data(), text.size());
}

// The run-time error exit for an allocation that failed anywhere: DOS's
// heap overflow, the number the backward reader gives when it gets no
// buffer. By now the run's files are closed and the temporary page is gone;
// nothing here allocates.
int OutOfMemoryExit(SystemCalls& sys) {
  Say(sys, StandardStream::kOutput, "Runtime error 203 at 0000:0000.\r\n");
  Say(sys, StandardStream::kError, "quilltop: out of memory\n");
  return kDosHeapOverflow;
}

// Where an allocation fails at a point that cannot raise an exception (the
// language's runtime has no memory left even for the exception itself), the
// runtime ends the program through the terminate handler. There, too, the
// run ends as for any failed allocation, after the pending temporary page
// is removed and the terminal's rendition given back, allocating nothing.
// Any other reason to terminate is a fault of the program's own, which
// aborts as usual.
[[noreturn]] void EndWithoutMemory() {
  const std::type_info* active = abi::__cxa_current_exception_type();
  if (active != nullptr && *active != typeid(std::bad_alloc)) std::abort();
  EndAtOnce();
  static constexpr char kMessage[] = "Runtime error 203 at 0000:0000.\r\n";
  static constexpr char kWords[] = "quilltop: out of memory\n";
  WriteAtOnce(StandardStream::kOutput, kMessage, sizeof kMessage - 1);
  WriteAtOnce(StandardStream::kError, kWords, sizeof kWords - 1);
  std::_Exit(kDosHeapOverflow);
}

// One line on standard error. What it tells of the board (a page's name,
// a path in a warning) may hold control bytes, which would reach the
// terminal as its own sequences: each is "?", as in the plain words.
void Complain(SystemCalls& sys, const std::string& why) {
  if (!why.empty()) Say(sys, StandardStream::kError, "quilltop: " + Printable(why) + "\n");
}

// What looks wrong with the board: one line each on standard error, after
// the run's own words.
void Warn(SystemCalls& sys, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) Complain(sys, "warning: " + warning);
}

// The run-time error exit: the message on standard output, its plain words
// on standard error, the code as the status.
int RuntimeErrorExit(SystemCalls& sys, const FileFailure& failure) {
  Say(sys, StandardStream::kOutput, RuntimeErrorMessage(failure));
  Complain(sys, PlainWords(failure, sys.CurrentDirectory()));
  return failure.code & 0xFF;
}

// What a run that found the lock held shows while it waits.
constexpr const char* kWaitingWords = "Waiting for another run in this directory";

// What -v says of a wait: in whole seconds from a second on.
std::string WaitedWords(std::chrono::milliseconds waited, const std::string& dir) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited);
  return "waited " + DurationWords(seconds.count() > 0 ? seconds : waited) + " for another run in " + dir;
}

// --check: as root, with the directory owner's rights or the rules for root,
// as a run; no lock, since it writes nothing, and no screen.
int Check(SystemCalls& system, const CommandLine& line) {
  // What EnterBoardAsOwnerWhenRoot keeps: the rules for root, or the owner's
  // run.
  std::unique_ptr<SystemCalls> rules;
  try {
    SystemCalls& sys = EnterBoardAsOwnerWhenRoot(system, rules, line.directory);
    std::setlocale(LC_CTYPE, "");
    CheckResult result = CheckBoard(sys, line.encoding);
    Say(system, StandardStream::kOutput, result.report);
    return result.status;
  } catch (const FileError& error) {
    return RuntimeErrorExit(system, error.failure());
  }
}

int Run(SystemCalls& system, const ProgramSettings& settings, const CommandLine& line) {
  // What EnterBoardAsOwnerWhenRoot keeps: the rules for root, or the owner's
  // run.
  std::unique_ptr<SystemCalls> rules;
  std::vector<std::string> warnings;
  std::vector<std::string> pages;
  // After the run's own words: what -v says of each page, then the
  // warnings.
  auto tell = [&] {
    for (const std::string& page : pages) Complain(system, page);
    Warn(system, warnings);
  };
  std::unique_ptr<Screen> screen;
  // The console is flushed and closed before the stop's or failure's words.
  auto closeScreen = [&screen] {
    if (screen) screen->Close();
  };
  try {
    // -C comes before anything else, as if the program had been started
    // there: the directory's owner and lock are that directory's. Root
    // takes the identity of the directory's owner before it opens
    // anything; where it stays root, its rules hold for every file.
    SystemCalls& sys = EnterBoardAsOwnerWhenRoot(system, rules, line.directory);
    std::setlocale(LC_CTYPE, "");
    InstallSignalHandlers(&gBreakRequested, RemovePendingTemporaryAtOnce);
    screen = OpenScreen(sys);
    Console console(screen.get());
    Screens screens(console);
    // One run at a time in a directory. Where the board has its lock file,
    // the lock is waited for before any of the board's files is opened, and
    // Ctrl-Break ends the wait at once; a board's first run makes the lock
    // file once the plan has accepted the board, before its first write
    // (takeLock). A run that finds the lock held says so on the title box's
    // row that its next step writes, the configuration's or the first
    // bulletin's, until it has the lock; with -v it says afterwards how long
    // it waited.
    auto breakRequested = [] { return gBreakRequested != 0; };
    int waitingRow = 0;  // the row that shows the wait, while it does
    auto lockWait = [&](int row) {
      auto showWaiting = [&screens, &waitingRow, row] {
        if (row == kConfigRow) screens.TitleBox();  // nothing is drawn yet
        screens.ShowProgress(row, kWaitingWords);
        waitingRow = row;
      };
      return LockWait{settings.lockWait, breakRequested, showWaiting, settings.clock};
    };
    auto endWait = [&](LockResult& result) {
      if (result.outcome == LockOutcome::kStopped) screens.Break();
      if (result.outcome == LockOutcome::kHeldTooLong) throw FileError(*result.failure);
      if (waitingRow != 0) screens.ClearProgress(waitingRow);
      if (line.verbose && result.waited.count() > 0)
        pages.push_back(WaitedWords(result.waited, sys.CurrentDirectory()));
    };
    LockResult early = LockCurrentDirectory(sys, kLockFile, lockWait(kConfigRow), MissingLockFile::kLeave);
    endWait(early);
    const bool waitShown = waitingRow != 0;
    BoardLock lock = std::move(early.lock);
    // Where the board has no lock file yet, the run takes the lock later.
    bool lockTaken = early.outcome != LockOutcome::kNoLockFile;
    std::string unheld = early.words;  // where the file system keeps no lock

    // The look of --check and the run read one standard input.
    StandardInput input(sys);
    if (line.strict) {
      // A board that --check warns about keeps the pages it has.
      CheckResult look = CheckBoard(sys, line.encoding, &input);
      if (!look.warnings.empty()) {
        if (waitShown) screens.End();  // the title box of the wait stays above
        screen->Close();
        warnings = look.warnings;
        tell();
        return 1;
      }
    }
    auto takeLock = [&] {
      if (!lockTaken) {
        waitingRow = 0;
        LockResult late = LockCurrentDirectory(sys, kLockFile, lockWait(kBulletinFormats[0]->progressRow),
                                               MissingLockFile::kMake);
        endWait(late);
        lock = std::move(late.lock);
        unheld = late.words;
        lockTaken = true;
      }
      if (!unheld.empty()) warnings.push_back(unheld);
    };
    // On the heap, not in this frame: the reader holds its fetched bytes
    // within it, and this frame with --check's look below it would need
    // more stack than a process starts with. Under an address-space limit
    // the stack may not be able to grow (a signal, not a failed allocation).
    auto reader = std::make_unique<BackwardReader>(sys);
    RunSequence(sys, screens, *reader, warnings, takeLock, line.encoding, &input, line.verbose ? &pages : nullptr);
    screen->Close();  // the start-up colours are back
    tell();
    return 0;
  } catch (const RunStop& stop) {
    closeScreen();
    Complain(system, stop.why);
    tell();
    return stop.status;
  } catch (const FileError& error) {
    closeScreen();
    int status = RuntimeErrorExit(system, error.failure());
    tell();
    return status;
  }
}

}  // namespace

int RunProgram(int argc, char** argv, SystemCalls& sys, const ProgramSettings& settings) {
  // An allocation that fails is a run-time error like a file failure,
  // never an abort: the unwinding removes the pending temporary page and
  // closes the console first, also where it fails while another failure
  // is being reported, or while the command line is read.
  std::set_terminate(EndWithoutMemory);
  try {
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
      case CommandLineAction::kHelp: Say(sys, StandardStream::kOutput, HelpText()); return 0;
      case CommandLineAction::kVersion: Say(sys, StandardStream::kOutput, VersionText()); return 0;
      case CommandLineAction::kUsageError:
        Complain(sys, line.mistake);
        Say(sys, StandardStream::kError, UsageErrorText());
        return kUsageStatus;
      case CommandLineAction::kRun:
      case CommandLineAction::kCheck: break;
    }
    return line.action == CommandLineAction::kCheck ? Check(sys, line) : Run(sys, settings, line);
  } catch (const std::bad_alloc&) {
    return OutOfMemoryExit(sys);
  }
}

}  // namespace quilltop
