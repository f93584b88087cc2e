/*
 * Opens the current directory to serve as the lock's target, and turns a failed open into a thrown
 * FileError.
 */
#include <cerrno>

#include "platform/directory_lock.h"
#include "platform/file_error.h"
#include "platform/system_types.h"

namespace quilltop {

int OpenLockTarget(SystemCalls& sys) {
  int fd = sys.Open(".", O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) {
    // Saved at once, because the calls that build the failure may overwrite errno.
    int err = errno;
    throw FileError(FailureFromErrno(sys, err, FileRole::kDirectory, FileOp::kLock, sys.CurrentDirectory()));
  }
  return fd;
}

}  // namespace quilltop
