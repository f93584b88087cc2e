#include "system/windows/error_windows.h"

#include <windows.h>

#include <cerrno>
#include <iterator>

#include "system/dos_error.h"

namespace quilltop {
namespace {

struct Win32Error {
  DWORD code;
  int err;
};

// A missing directory is ENOENT, not ENOTDIR: the plain words then say what
// Linux says ("No such file or directory"), and the number is 3 all the
// same (see windows/error_windows.h).
constexpr Win32Error kWin32Errors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},              // 2
    {ERROR_PATH_NOT_FOUND, ENOENT},              // 3
    {ERROR_INVALID_NAME, ENOENT},                // 123, a name no file can have
    {ERROR_BAD_PATHNAME, ENOENT},                // 161
    {ERROR_DIRECTORY, ENOTDIR},                  // 267, a file where a directory should be
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},  // 206
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},         // 4
    {ERROR_ACCESS_DENIED, EACCES},               // 5
    {ERROR_SHARING_VIOLATION, EACCES},           // 32, another program holds the file
    {ERROR_WRITE_PROTECT, EROFS},                // 19
    {ERROR_FILE_EXISTS, EEXIST},                 // 80
    {ERROR_ALREADY_EXISTS, EEXIST},              // 183
    {ERROR_INVALID_HANDLE, EBADF},               // 6
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},           // 8
    {ERROR_OUTOFMEMORY, ENOMEM},                 // 14
    {ERROR_INVALID_ACCESS, EINVAL},              // 12
    {ERROR_INVALID_PARAMETER, EINVAL},           // 87
    {ERROR_NEGATIVE_SEEK, EINVAL},               // 131
    {ERROR_INVALID_DRIVE, ENODEV},               // 15
    {ERROR_NOT_READY, ENODEV},                   // 21, no disk in the drive
    {ERROR_NOT_SAME_DEVICE, EXDEV},              // 17
    {ERROR_LOCK_VIOLATION, EWOULDBLOCK},         // 33, a lock another run holds
    {ERROR_DISK_FULL, ENOSPC},                   // 112
    {ERROR_HANDLE_DISK_FULL, ENOSPC},            // 39
    {ERROR_BROKEN_PIPE, EPIPE},                  // 109
    {ERROR_NO_DATA, EPIPE},                      // 232, a pipe being closed
    {ERROR_NOT_SUPPORTED, ENOTSUP},              // 50
    {ERROR_INVALID_FUNCTION, ENOTSUP},           // 1, e.g. a lock where the file system keeps none
};

}  // namespace

int ErrnoFromWin32(std::uint32_t code) {
  for (const Win32Error& row : kWin32Errors) {
    if (row.code == code) return row.err;
  }
  return EIO;
}

// Windows tells no failure that the shared table has no name for: each of
// its codes becomes an errno that the standard library names (above).
int DosErrorOfSystemOwn(int) { return 0; }

}  // namespace quilltop
