#include "platform/directory_lock.h"

#include <algorithm>

#include "platform/file_error.h"
#include "system/dos_error.h"
#include "system/file_facts.h"
#include "system/file_status.h"
#include "system/open_flags.h"

namespace quilltop {
namespace {

FileFailure NotARegularFile(const char* lockFile, const SystemFailure& why) {
  return {kDosAccessDenied, why.number, FileRole::kDirectory, FileOp::kLock, lockFile, "not a regular file"};
}

// An open of the lock file that failed as `why` says.
FileFailure OpenFailure(const char* lockFile, const SystemFailure& why) {
  if (why.IsFifoWithNoReader()) return NotARegularFile(lockFile, why);  // a FIFO that no one reads
  return Failure(why, FileRole::kDirectory, FileOp::kLock, lockFile);
}

[[noreturn]] void FailOnLockFile(const char* lockFile, const SystemFailure& why) {
  throw FileError(OpenFailure(lockFile, why));
}

// The lock file just opened as `fd`, refused (and closed) where it is not a
// regular file.
std::optional<FileFailure> RefuseAnythingButARegularFile(SystemCalls& sys, const char* lockFile, int fd) {
  FileStatus st;
  if (sys.OpenFileStatus(fd, &st) == 0 && IsRegularFile(st)) return std::nullopt;
  sys.Close(fd);
  return NotARegularFile(lockFile, SystemFailure::AccessDenied());
}

// Only its write bits, for those who may write the directory.
FileMode LockFileMode(SystemCalls& sys) {
  FileStatus here;
  return WriteOnlyMode(sys.PathStatus(".", &here) == 0 ? &here : nullptr);
}

// The lock file, opened for writing, made where there is none yet (with
// kMake): write only (WriteOnlyMode), for its owner and, where they may
// write the directory, its group and every user, so that no user who
// cannot write it can open it to take a lock. A failure is thrown as
// FileError; with kLeave, -1 where it cannot be opened.
int OpenLockTarget(SystemCalls& sys, const char* lockFile, MissingLockFile missing) {
  std::string refusal;  // the rules for root's reason, where they refuse the open that fails
  int fd = sys.Open(lockFile, OpenFlags(OpenFor::kWriteExistingNotALink), 0, &refusal);
  if (fd < 0 && missing == MissingLockFile::kLeave) return -1;
  if (fd < 0 && LastFailure().IsNotFound()) {
    const FileMode mode = LockFileMode(sys);
    fd = sys.Open(lockFile, OpenFlags(OpenFor::kCreateNewNotALink), mode, &refusal);
    if (fd >= 0) {
      // The mode as meant, whatever the umask.
      if (sys.SetPermissions(fd, mode) != 0) {
        SystemFailure changed = LastFailure();
        sys.Close(fd);
        FailOnLockFile(lockFile, changed);
      }
    } else if (LastFailure().IsNameTaken()) {
      fd = sys.Open(lockFile, OpenFlags(OpenFor::kWriteExistingNotALink), 0, &refusal);  // another run made it first
    }
  }
  if (fd < 0) FailOnLockFile(lockFile, LastFailure(std::move(refusal)));
  if (std::optional<FileFailure> refusal = RefuseAnythingButARegularFile(sys, lockFile, fd)) throw FileError(*refusal);
  return fd;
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
  // and where that is a record lock, closing any descriptor of the file
  // would give it up.
  FileStatus st;
  if (sys.NameStatus(lockFile, &st) != 0) {
    const SystemFailure unseen = LastFailure();
    if (!unseen.IsNotFound()) return OpenFailure(lockFile, unseen);
    // None yet: the run makes it, where it may make a file here.
    if (SystemFailure denied = CreateDeniedIn(sys, ".")) return OpenFailure(lockFile, denied);
    return std::nullopt;
  }
  // The run opens no link but, where it stays root, one of root's own.
  if (IsLink(st)) {
    if (!sys.RunsAsRoot() || !sys.IsOwnFile(st)) return OpenFailure(lockFile, SystemFailure::LinkNotFollowed());
    if (sys.PathStatus(lockFile, &st) != 0) return std::nullopt;  // made where it leads
  }
  if (IsDirectory(st)) return OpenFailure(lockFile, SystemFailure::DirectoryNotFile());
  if (!IsRegularFile(st)) return NotARegularFile(lockFile, SystemFailure::AccessDenied());
  if (SystemFailure denied = WriteDenied(sys, lockFile)) return OpenFailure(lockFile, denied);
  return std::nullopt;
}

BoardLock& BoardLock::operator=(BoardLock&& other) noexcept {
  if (this != &other) {
    GiveUp();
    sys_ = other.sys_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void BoardLock::GiveUp() {
  if (fd_ >= 0) sys_->Close(fd_);
  fd_ = -1;
}

LockResult LockCurrentDirectory(SystemCalls& sys, const char* lockFile, const LockWait& wait, MissingLockFile missing) {
  const int fd = OpenLockTarget(sys, lockFile, missing);
  if (fd < 0) return Ended(LockOutcome::kNoLockFile);
  BoardLock lock(sys, fd);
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
    BoardLockFound found = sys.TryBoardLock(fd, tries);
    if (found == BoardLockFound::kTaken) {
      LockResult taken = ended(LockOutcome::kHeld);
      taken.lock = std::move(lock);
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
  late.failure = FileFailure(kDosLockViolation, SystemFailure::HeldByAnother().number, FileRole::kDirectory,
                             FileOp::kLock, dir, {},
                             "another run in " + dir + " has held it for " + DurationWords(wait.limit));
  late.words = late.failure->words;
  return late;
}

}  // namespace quilltop
