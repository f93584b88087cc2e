// The board's lock as the POSIX side takes it (SystemCalls' TryBoardLock):
// a flock, or where the file system keeps none (some network ones) a write
// lock on the file's records. The two calls stand behind an interface of
// their own, the POSIX side's alone, so that a test can stage a file system
// that keeps only one kind, or neither.
#pragma once

#include "system/system_calls.h"

namespace quilltop {

// Every call has the contract of its POSIX namesake, on a descriptor:
// -1 and errno on failure. The real one retries calls cut short by a
// signal.
class PosixLocks {
 public:
  virtual ~PosixLocks() = default;

  virtual int Flock(int fd, int operation) = 0;
  // A write lock on the whole file (fcntl F_SETLK, F_WRLCK), without
  // waiting.
  virtual int LockRecords(int fd) = 0;
};

// The process's own.
PosixLocks& RealPosixLocks();

// One try at the board's lock on the open `file` with `locks`: an exclusive flock
// without waiting, held off by another's with EWOULDBLOCK; where flock fails
// for any other reason, the file system keeps none, and this try and every
// later one with `tries` take the record lock, held off by another's with
// EACCES or EAGAIN. Any other failure of the record lock says that the file
// system keeps no lock.
BoardLockFound TryBoardLockWith(PosixLocks& locks, const File& file, BoardLockTries& tries);

}  // namespace quilltop
