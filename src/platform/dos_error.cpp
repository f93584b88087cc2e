#include "platform/dos_error.h"

#include <cerrno>

namespace quilltop {

int DosErrorFromErrno(int err, FileOp op) {
  switch (err) {
    case ENOENT:
      // What a create cannot find is the directory it was to make the file in.
      return op == FileOp::kCreate || op == FileOp::kEnter ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EINVAL:
      return kDosInvalidAccess;
    case ENXIO:
    case ENODEV:
      return kDosInvalidDrive;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
#ifdef EDQUOT  // no quotas on Windows
    case EDQUOT:
#endif
    case EFBIG:
      return kDosDiskWrite;
    default:
      break;
  }
  // EIO, EPIPE and the rest: the generic read or write fault of the
  // operation, and access denied for an open or close that failed otherwise.
  switch (op) {
    case FileOp::kRead:
    case FileOp::kSeek:
      return kDosDiskRead;
    case FileOp::kWrite:
      return kDosDiskWrite;
    default:
      return kDosAccessDenied;
  }
}

}  // namespace quilltop
