#include "system/windows/error_windows.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace quilltop {
namespace {

struct Win32Error {
  DWORD code;
  FailureKind kind;
};

// A missing directory is not found, not "no directory": the plain words
// then say what Linux says ("No such file or directory"), and the number is
// 3 all the same (see windows/error_windows.h).
constexpr Win32Error kWin32Errors[] = {
    {ERROR_FILE_NOT_FOUND, FailureKind::kNotFound},           // 2
    {ERROR_PATH_NOT_FOUND, FailureKind::kNotFound},           // 3
    {ERROR_INVALID_NAME, FailureKind::kNotFound},             // 123, a name no file can have
    {ERROR_BAD_PATHNAME, FailureKind::kNotFound},             // 161
    {ERROR_DIRECTORY, FailureKind::kNotADirectory},           // 267, a file where a directory should be
    {ERROR_FILENAME_EXCED_RANGE, FailureKind::kNameTooLong},  // 206
    {ERROR_TOO_MANY_OPEN_FILES, FailureKind::kTooManyOpen},   // 4
    {ERROR_ACCESS_DENIED, FailureKind::kDenied},              // 5
    {ERROR_SHARING_VIOLATION, FailureKind::kDenied},          // 32, another program holds the file
    {ERROR_WRITE_PROTECT, FailureKind::kReadOnly},            // 19
    {ERROR_FILE_EXISTS, FailureKind::kExists},                // 80
    {ERROR_ALREADY_EXISTS, FailureKind::kExists},             // 183
    {ERROR_INVALID_HANDLE, FailureKind::kBadHandle},          // 6
    {ERROR_NOT_ENOUGH_MEMORY, FailureKind::kNoMemory},        // 8
    {ERROR_OUTOFMEMORY, FailureKind::kNoMemory},              // 14
    {ERROR_INVALID_ACCESS, FailureKind::kInvalid},            // 12
    {ERROR_INVALID_PARAMETER, FailureKind::kInvalid},         // 87
    {ERROR_NEGATIVE_SEEK, FailureKind::kInvalid},             // 131
    {ERROR_INVALID_DRIVE, FailureKind::kNoDevice},            // 15
    {ERROR_NOT_READY, FailureKind::kNoDevice},                // 21, no disk in the drive
    {ERROR_NOT_SAME_DEVICE, FailureKind::kNotSameDevice},     // 17
    {ERROR_LOCK_VIOLATION, FailureKind::kWouldWait},          // 33, a lock another run holds
    {ERROR_DISK_FULL, FailureKind::kNoRoom},                  // 112
    {ERROR_HANDLE_DISK_FULL, FailureKind::kNoRoom},           // 39
    {ERROR_BROKEN_PIPE, FailureKind::kOther},                 // 109, a pipe whose reader is gone
    {ERROR_NO_DATA, FailureKind::kOther},                     // 232, a pipe being closed
    {ERROR_NOT_SUPPORTED, FailureKind::kNotSupported},        // 50
    {ERROR_INVALID_FUNCTION, FailureKind::kNotSupported},     // 1, e.g. a lock where the file system keeps none
};

// The POSIX error whose words a failure of `kind` has, as the C library
// says them. Where a kind has more than one POSIX error (a too many open of
// the process or of the system), the one that Win32's codes stand for.
// kOther has a broken pipe's words: it is the one failure in the table
// above that is of no kind of its own.
int ErrnoOfKind(FailureKind kind) {
  switch (kind) {
    case FailureKind::kNone: return 0;
    case FailureKind::kNotFound: return ENOENT;
    case FailureKind::kNotADirectory: return ENOTDIR;
    case FailureKind::kNameTooLong: return ENAMETOOLONG;
    case FailureKind::kLinkNotFollowed: return ELOOP;
    case FailureKind::kTooManyOpen: return EMFILE;
    case FailureKind::kDenied: return EACCES;
    case FailureKind::kIsADirectory: return EISDIR;
    case FailureKind::kReadOnly: return EROFS;
    case FailureKind::kBusy: return EBUSY;
    case FailureKind::kExists: return EEXIST;
    case FailureKind::kBadHandle: return EBADF;
    case FailureKind::kNoMemory: return ENOMEM;
    case FailureKind::kInvalid: return EINVAL;
    case FailureKind::kNoOneAtTheOtherEnd: return ENXIO;
    case FailureKind::kNoDevice: return ENODEV;
    case FailureKind::kNotSameDevice: return EXDEV;
    case FailureKind::kNoRoom: return ENOSPC;
    case FailureKind::kWouldWait: return EWOULDBLOCK;
    case FailureKind::kTooLarge: return EOVERFLOW;
    case FailureKind::kInputOutput: return EIO;
    case FailureKind::kNotSupported: return ENOTSUP;
    case FailureKind::kOther: return EPIPE;
  }
  return EIO;
}

// The kind whose words are those of the C library's `number`; kOther where
// no kind has them.
FailureKind KindOfErrno(int number) {
  for (int k = static_cast<int>(FailureKind::kNotFound); k < static_cast<int>(FailureKind::kOther); ++k) {
    if (ErrnoOfKind(static_cast<FailureKind>(k)) == number) return static_cast<FailureKind>(k);
  }
  return FailureKind::kOther;
}

}  // namespace

SystemFailure FailureOfWin32(std::uint32_t code) {
  SystemFailure failure;
  failure.kind = FailureKind::kInputOutput;
  failure.code = static_cast<int>(code);
  for (const Win32Error& row : kWin32Errors) {
    if (row.code == code) failure.kind = row.kind;
  }
  return failure;
}

SystemFailure LastWin32Failure() { return FailureOfWin32(::GetLastError()); }

// A failure of the kind's own, with the first Win32 code that tells it
// where one does (its words are the kind's all the same).
SystemFailure SystemFailure::Of(FailureKind kind) {
  SystemFailure failure;
  failure.kind = kind;
  for (const Win32Error& row : kWin32Errors) {
    if (row.kind == kind) {
      failure.code = static_cast<int>(row.code);
      break;
    }
  }
  return failure;
}

std::string SystemFailure::Words() const { return std::strerror(code < 0 ? -code : ErrnoOfKind(kind)); }

// None where the library set no errno value: it told no failure of the
// system's.
SystemFailure LibraryFailure() {
  const int number = errno;
  if (number == 0) return {};
  SystemFailure failure;
  failure.kind = KindOfErrno(number);
  failure.code = -number;
  return failure;
}

}  // namespace quilltop
