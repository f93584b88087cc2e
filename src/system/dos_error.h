// DOS error numbers: the codes that every file failure is reported with.
//
// Boards carried over from DOS know these numbers from their batch files and
// event logs ("Runtime error 002"), so the program reports Linux failures in
// the same terms. The one table, from the kind of a failure to its DOS
// number, is dos_error.cpp's; each side tells the kind of its own codes.
#pragma once

#include "system/system_failure.h"

namespace quilltop {

enum DosError : int {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidAccess = 12,
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,
  kDosLockViolation = 33,
  kDosDiskRead = 100,
  kDosDiskWrite = 101,  // also "disk full": a write that stores fewer bytes
  kDosHeapOverflow = 203,
};

// What kind of operation failed; it decides the number for a failure that
// has no DOS counterpart of its own.
// kLock: taking the lock of the current directory; kIdentity: taking the
// identity of the directory's owner; kEnter: changing to the directory that
// -C names.
enum class FileOp { kOpen, kCreate, kRead, kWrite, kSeek, kClose, kLock, kIdentity, kEnter };

// The DOS number for a failed operation, by what failed. A missing file is
// "file not found" for an open and "path not found" for a create (its
// directory is what is missing) and for a directory to enter; telling a
// missing file from a missing directory on an open takes a look at the
// directory, which text_file.cpp makes.
int DosErrorOf(const SystemFailure& why, FileOp op);

}  // namespace quilltop
