#include "platform/directory_lock.h"

#include <algorithm>

#include "platform/file_error.h"
#include "system/dos_error.h"
#include "system/file_facts.h"
#include "system/file_status.h"

namespace quilltop {
namespace {

FileFailure NotARegularFile(const char* lockFile, const SystemFailure& why) {
  return {kDosAccessDenied, why, FileRole::kDirectory, FileOp::kLock, lockFile, "not a regular file"};
}

// An open of the lock file that failed as `why` says.
FileFailure OpenFailure(const char* lockFile, const SystemFailure& why) {
  if (why.IsFifoWithNoReader()) return NotARegularFile(lockFile, why);  // a FIFO that no one reads
  return Failure(why, FileRole::kDirectory, FileOp::kLock, lockFile);
}

[[noreturn]] void FailOnLockFile(const char* lockFile, const SystemFailure& why) {
  throw FileError(OpenFailure(lockFile, why));
}

// The lock file just opened, refused (and closed) where it is not a regular
// file.
std::optional<FileFailure> RefuseAnythingButARegularFile(SystemCalls& sys, const char* lockFile, File& file) {
  FileStatus st;
  if (!sys.OpenFileStatus(file, st) && IsRegularFile(st)) return std::nullopt;
  sys.Close(file);
  return NotARegularFile(lockFile, SystemFailure::AccessDenied());
}

// Only its write bits, for those who may write the directory.
FileMode LockFileMode(SystemCalls& sys) {
  FileStatus here;
  return WriteOnlyMode(!sys.PathStatus(".", here) ? &here : nullptr);
}

// The lock file, opened for writing, made where there is none yet (with
// kMake): write only (WriteOnlyMode), for its owner and, where they may
// write the directory, its group and every user, so that no user who
// cannot write it can open it to take a lock. A failure (with the rules for
// root's reason where they refused it) is thrown as FileError; with kLeave,
// no file where it cannot be opened.
File OpenLockTarget(SystemCalls& sys, const char* lockFile, MissingLockFile missing) {
  File file;
  SystemFailure failed = sys.Open(lockFile, OpenFor::kWriteExistingNotALink, 0, file);
  if (failed && missing == MissingLockFile::kLeave) return File();
  if (failed.IsNotFound()) {
    const FileMode mode = LockFileMode(sys);
    failed = sys.Open(lockFile, OpenFor::kCreateNewNotALink, mode, file);
    if (!failed) {
      // The mode as meant, whatever the umask.
      if (SystemFailure changed = sys.SetPermissions(file, mode)) {
        sys.Close(file);
        FailOnLockFile(lockFile, changed);
      }
    } else if (failed.IsNameTaken()) {
      failed = sys.Open(lockFile, OpenFor::kWriteExistingNotALink, 0, file);  // another run made it first
    }
  }
  if (failed) FailOnLockFile(lockFile, failed);
  if (std::optional<FileFailure> refusal = RefuseAnythingButARegularFile(sys, lockFile, file))
    throw FileError(*refusal);
  return file;
}

LockResult Ended(LockOutcome outcome) {
  LockResult result;
  result.outcome = outcome;
  return result;
}

}  // namespace

std::string DurationWords(std::chrono::milliseconds duration) {
  auto count = [](long long n, const char* unit) { return std::to_string(n) + " " + unit + (n == 1 ? "" : "s"); };
  long long ms = duration.count();
  if (ms != 0 && ms % 60000 == 0) return count(ms / 60000, "minute");
  if (ms != 0 && ms % 1000 == 0) return count(ms / 1000, "second");
  return count(ms, "millisecond");
}

std::optional<FileFailure> LockFileFailure(SystemCalls& sys, const char* lockFile) {
  // Looked at, never opened: --strict looks while its run holds the lock,
  // and where that is a record lock, closing any other opening of the file
  // would give it up.
  FileStatus st;
  if (const SystemFailure unseen = sys.NameStatus(lockFile, st)) {
    if (!unseen.IsNotFound()) return OpenFailure(lockFile, unseen);
    // None yet: the run makes it, where it may make a file here.
    if (SystemFailure denied = CreateDeniedIn(sys, ".")) return OpenFailure(lockFile, denied);
    return std::nullopt;
  }
  // The run opens no link but, where it stays root, one of root's own.
  if (IsLink(st)) {
    if (!sys.RunsAsRoot() || !sys.IsOwnFile(st)) return OpenFailure(lockFile, SystemFailure::LinkNotFollowed());
    if (sys.PathStatus(lockFile, st)) return std::nullopt;  // made where it leads
  }
  if (IsDirectory(st)) return OpenFailure(lockFile, SystemFailure::DirectoryNotFile());
  if (!IsRegularFile(st)) return NotARegularFile(lockFile, SystemFailure::AccessDenied());
  if (SystemFailure denied = WriteDenied(sys, lockFile)) return OpenFailure(lockFile, denied);
  return std::nullopt;
}

LockResult LockCurrentDirectory(SystemCalls& sys, const char* lockFile, const LockWait& wait, MissingLockFile missing) {
  // Closed when the run does not come to hold the lock; the lock's once it
  // does.
  File file = OpenLockTarget(sys, lockFile, missing);
  if (!file.IsOpen()) return Ended(LockOutcome::kNoLockFile);
  BoardLockTries tries;  // the same for every look at this open file
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = wait.clock.now();
  const Clock::time_point giveUp = start + wait.limit;
  bool heldOff = false;  // a look has found it held
  auto ended = [&](LockOutcome outcome) {
    LockResult result = Ended(outcome);
    if (heldOff) result.waited = std::chrono::duration_cast<std::chrono::milliseconds>(wait.clock.now() - start);
    return result;
  };
  // Looked at often at first, for the run that is nearly done, then every
  // quarter of a second.
  std::chrono::milliseconds pause(5);
  while (true) {
    BoardLockFound found = sys.TryBoardLock(file, tries);
    if (found == BoardLockFound::kTaken) {
      LockResult taken = ended(LockOutcome::kHeld);
      taken.lock = BoardLock(std::move(file));
      return taken;
    }
    if (found == BoardLockFound::kNotKeptHere) {
      LockResult unheld = ended(LockOutcome::kNotKeptHere);
      unheld.words = "runs in " + sys.CurrentDirectory() + " are not kept apart: its file system keeps no locks";
      return unheld;
    }
    if (!heldOff && wait.waiting) wait.waiting();
    heldOff = true;
    if (wait.stop()) return ended(LockOutcome::kStopped);
    Clock::time_point now = wait.clock.now();
    if (now >= giveUp) break;
    wait.clock.pause(std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(giveUp - now)));
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
  const std::string dir = sys.CurrentDirectory();
  LockResult late = ended(LockOutcome::kHeldTooLong);
  late.failure = FileFailure(kDosLockViolation, SystemFailure::HeldByAnother(), FileRole::kDirectory, FileOp::kLock,
                             dir, {}, "another run in " + dir + " has held it for " + DurationWords(wait.limit));
  return late;
}

}  // namespace quilltop
