/*
 * Tries flock first and falls back to a record lock, with the errno of the failed call choosing
 * the answer and the caller's `tries` carrying the fallback forward.
 */
#include "system/posix/board_lock_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "system/posix/file_posix.h"
#include "system/posix/retry_on_signal_posix.h"

namespace quilltop {
namespace {

class ProcessLocks final : public PosixLocks {
 public:
  int Flock(int fd, int operation) override {
    return RetryOnSignal([&] { return ::flock(fd, operation); });
  }
  int LockRecords(int fd) override {
    // Zeroed l_start and l_len cover the file from its first byte to whatever end it grows to.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return RetryOnSignal([&] { return ::fcntl(fd, F_SETLK, &whole); });
  }
};

}  // namespace

PosixLocks& RealPosixLocks() {
  static ProcessLocks locks;
  return locks;
}

BoardLockFound TryBoardLockWith(PosixLocks& locks, const File& file, BoardLockTries& tries) {
  // With no open file this is -1: both real calls fail with EBADF, giving kNotKeptHere.
  const int fd = DescriptorOf(file);
  if (!tries.secondKind) {
    if (locks.Flock(fd, LOCK_EX | LOCK_NB) == 0) return BoardLockFound::kTaken;
    if (errno == EWOULDBLOCK) return BoardLockFound::kHeldByAnotherRun;
    tries.secondKind = true;  // no flock here: the file system's record locks
  }
  // A record lock belongs to the process, so closing any descriptor of this file drops it.
  if (locks.LockRecords(fd) == 0) return BoardLockFound::kTaken;
  return errno == EACCES || errno == EAGAIN ? BoardLockFound::kHeldByAnotherRun : BoardLockFound::kNotKeptHere;
}

}  // namespace quilltop
