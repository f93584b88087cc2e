// One run at a time in a directory.
//
// A board's cron job and its events may start runs in the same directory at
// the same moment. The runs share the working files and Regs.dat, so two at
// once could leave a complete page holding the other run's lines. A run
// therefore holds an exclusive lock while it writes, and a second run waits
// for it before it writes anything.
//
// The lock is held on a file of its own in the directory, named by the
// caller, which only those who may write the directory may open: a lock that
// any user could take (a flock on the directory, or on a file that every
// user may read) would let a user who may not touch the board hold off its
// runs. It is a flock, or where the file system keeps none (some network
// ones) a write lock on the file's records; on Windows a LockFileEx.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/file_error.h"
#include "system/system_calls.h"

namespace quilltop {

// "10 minutes", "1 minute", "30 seconds", "250 milliseconds".
std::string DurationWords(std::chrono::milliseconds duration);

// The board's lock, held until it goes (its lock file closed), at the latest
// until the process ends. One moved from holds nothing.
class BoardLock {
 public:
  BoardLock() = default;
  explicit BoardLock(File lockFile) : file_(std::move(lockFile)) {}

  bool held() const { return file_.IsOpen(); }

 private:
  File file_;  // the lock file, locked: the lock goes when it is closed
};

// What a run's try at the board's lock came to.
enum class LockOutcome {
  kHeld,         // the run holds it: `lock`
  kNoLockFile,   // there is no lock file, and none was to be made
  kHeldTooLong,  // another run held it for the whole wait: `failure`, DOS's lock violation (33)
  kNotKeptHere,  // the file system keeps no lock: `words` warns that runs here are not kept apart
  kStopped,      // asked to stop waiting (Ctrl-C)
};

struct LockResult {
  LockOutcome outcome = LockOutcome::kHeld;
  BoardLock lock;
  std::string words;
  std::optional<FileFailure> failure;
  // How long another run held the lock off: 0 where the first look took it.
  std::chrono::milliseconds waited{0};
};

// Whether a missing lock file is made, and locked, or left missing.
enum class MissingLockFile { kMake, kLeave };

// The time a wait passes in: the steady clock and a sleep of the thread, or
// a test's own clock, which a pause moves on at once.
struct WaitClock {
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
  std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
  };
};

// How a run waits for the lock another run holds: for up to `limit`, asking
// `stop` between looks whether to give up (Ctrl-C), and telling `waiting`,
// where given, once, when the first look finds the lock held.
struct LockWait {
  std::chrono::milliseconds limit{0};
  std::function<bool()> stop = [] { return false; };
  std::function<void()> waiting = {};
  WaitClock clock = {};
};

// Takes the lock on `lockFile` (a name in the current directory), waiting
// for it as `wait` says while another run holds it. A lock file that cannot
// be opened or made is a FileError with its own number, and one that is not
// a regular file is refused as access denied. With MissingLockFile::kLeave,
// only a lock file that is there and can be opened is locked: a board's
// first run makes it, once it has found the board sound, and every later run
// waits before it does anything else.
LockResult LockCurrentDirectory(SystemCalls& sys, const char* lockFile, const LockWait& wait, MissingLockFile missing);

// What a run would meet at the lock file before its first write, looked at
// without making, opening or locking anything (for --check, which --strict
// runs while its run holds the lock): the failure that opening the lock file
// that is there, or making one where there is none, would meet; nothing
// where the run could open or make it.
std::optional<FileFailure> LockFileFailure(SystemCalls& sys, const char* lockFile);

}  // namespace quilltop
