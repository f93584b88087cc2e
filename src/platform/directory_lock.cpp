#include "platform/directory_lock.h"

#include <algorithm>
#include <thread>

#include "platform/dos_error.h"
#include "platform/file_error.h"
#include "platform/file_facts.h"
#include "platform/file_status.h"
#include "platform/open_flags.h"

namespace quilltop {
namespace {

FileFailure NotARegularFile(const char* lockFile, const SystemFailure& why) {
  return {kDosAccessDenied, why.number, FileRole::kDirectory, FileOp::kLock, lockFile, "not a regular file"};
}

// An open of the lock file that failed as `why` says.
FileFailure OpenFailure(const char* lockFile, const SystemFailure& why) {
  if (why.IsNoOneAtTheOtherEnd()) return NotARegularFile(lockFile, why);  // a FIFO that no one reads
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

}  // namespace

std::string DurationWords(std::chrono::milliseconds duration) {
  auto count = [](long long n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
  };
  long long ms = duration.count();
  if (ms != 0 && ms % 60000 == 0) return count(ms / 60000, "minute");
  if (ms != 0 && ms % 1000 == 0) return count(ms / 1000, "second");
  return count(ms, "millisecond");
}

int OpenLockTarget(SystemCalls& sys, const char* lockFile, bool create) {
  std::string refusal;  // the rules for root's reason, where they refuse the open that fails
  int fd = sys.Open(lockFile, OpenFlags(OpenFor::kWriteExistingNotALink), 0, &refusal);
  if (fd < 0 && !create) return -1;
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
    if (!sys.RunsAsRoot() || !sys.IsOwnFile(st)) return OpenFailure(lockFile, SystemFailure::ALink());
    if (sys.PathStatus(lockFile, &st) != 0) return std::nullopt;  // made where it leads
  }
  if (IsDirectory(st)) return OpenFailure(lockFile, SystemFailure::ADirectory());
  if (!IsRegularFile(st)) return NotARegularFile(lockFile, SystemFailure::AccessDenied());
  if (SystemFailure denied = WriteDenied(sys, lockFile)) return OpenFailure(lockFile, denied);
  return std::nullopt;
}

std::optional<int> LockCurrentDirectory(SystemCalls& sys, const char* lockFile, std::chrono::milliseconds limit,
                                        const std::function<bool()>& stop, std::string& unheld, bool create) {
  int fd = OpenLockTarget(sys, lockFile, create);
  if (fd < 0) return -1;
  BoardLockTries tries;  // the same for every look at this open file
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUp = Clock::now() + limit;
  // Looked at often at first, for the run that is nearly done, then every
  // quarter of a second.
  std::chrono::milliseconds pause(5);
  while (true) {
    BoardLock state = sys.TryBoardLock(fd, tries);
    if (state == BoardLock::kTaken) return fd;
    if (state == BoardLock::kNotKeptHere) {
      sys.Close(fd);
      unheld = "runs in " + sys.CurrentDirectory() + " are not kept apart: its file system keeps no locks";
      return -1;
    }
    if (stop()) {
      sys.Close(fd);
      return std::nullopt;
    }
    Clock::time_point now = Clock::now();
    if (now >= giveUp) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, giveUp - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
  sys.Close(fd);
  std::string dir = sys.CurrentDirectory();
  throw FileError({kDosLockViolation, SystemFailure::HeldByAnother().number, FileRole::kDirectory, FileOp::kLock, dir, {},
                   "another run in " + dir + " has held it for " + DurationWords(limit)});
}

}  // namespace quilltop
