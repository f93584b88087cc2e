/*
 * Turns a purpose for opening or probing a file into the flag bits that POSIX open and access
 * take.
 */
#include "platform/open_flags.h"

#include "platform/system_types.h"

namespace quilltop {

int OpenFlags(OpenFor purpose) {
  switch (purpose) {
    // O_NONBLOCK, here and in the cases below, keeps the open of a FIFO from waiting for its other
    // end.
    case OpenFor::kRead: return O_RDONLY | O_NONBLOCK;
    case OpenFor::kCreate: return O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK;
    case OpenFor::kWrite: return O_WRONLY | O_CREAT | O_NONBLOCK;
    case OpenFor::kWriteExisting: return O_WRONLY | O_NONBLOCK;
    case OpenFor::kWriteExistingNotALink: return O_WRONLY | O_NOFOLLOW | O_NONBLOCK;
    // O_EXCL makes the open fail with EEXIST where the name is already taken.
    case OpenFor::kCreateNewNotALink: return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK;
  }
  return O_RDONLY | O_NONBLOCK;
}

int NewFileFlags() { return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC; }

int AccessFlags(AccessFor what) {
  switch (what) {
    case AccessFor::kRead: return R_OK;
    case AccessFor::kWrite: return W_OK;
    case AccessFor::kCreateIn: return W_OK | X_OK;  // a name is made in a directory that may be searched
  }
  return R_OK;
}

}  // namespace quilltop
