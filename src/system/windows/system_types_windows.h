// The types and constants that the system seam (system_calls.h) speaks in,
// under the program's own names, on Windows, over the Win32 handles of
// windows/system_calls_windows.cpp. The build gives this file as
// "system/system_types.h" (src/system/CMakeLists.txt). A file's
// status is what Win32 tells of a handle, not the C library's struct stat,
// which has no room for a file's identity (a 16-bit inode).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quilltop {

// A file's mode, as Open, OpenIn and SetPermissions take it: permission
// bits in 16 of them, of which the Windows side reads the write bits alone:
// a file made or set without them is read-only.
using FileMode = std::uint16_t;
// An offset in an open file, as Seek takes and gives it: SetFilePointerEx's
// 64 bits.
using FileOffset = std::int64_t;
// An open file as the Windows side holds it inside a File (file.h): its
// Win32 HANDLE (nullptr where it holds none) and, for a directory opened to
// look or write in, its path, which the names in it are joined to, as
// Windows opens names by path only.
struct FileHandle {
  void* handle = nullptr;
  std::string directory;
};

// A file as PathStatus, NameStatus, OpenFileStatus and StatusIn see it: its type as
// GetFileType tells it and, for a file on a disk, what
// GetFileInformationByHandle does (windows/system_calls_windows.cpp), read
// by windows/files_windows.cpp. No owner or group: Windows says who
// may do what with a file by its access list, not by user and group ids
// (SystemCalls' RunsAsRoot and IsOwnFile, and KeepGroup, answer in those terms).
struct FileStatus {
  enum class Kind {
    kRegular,
    kDirectory,
    kDevice,  // a character device (a console, NUL), or a handle of no type Windows knows
    kPipe,
    kReparsePoint,  // a symbolic link or a junction, looked at itself (NameStatus, StatusIn)
  };
  Kind kind = Kind::kRegular;
  bool readOnly = false;     // its read-only attribute
  std::uint64_t volume = 0;  // its volume's serial number
  std::uint64_t index = 0;   // its index on the volume
  std::uint64_t links = 0;   // its names (hard links); one for a device or a pipe
  std::uint64_t size = 0;    // in bytes
};

// Windows has no signal mask: a scope that holds the ending signals back
// keeps the console's handler waiting instead (ending_signals.h).
struct SignalMask {};

// The longest name a directory entry may have, in characters, on NTFS.
inline constexpr std::size_t kLongestName = 255;
// The longest path of the Win32 calls that take no longer ones (MAX_PATH),
// with the character that ends it.
inline constexpr std::size_t kLongestPath = 260;

}  // namespace quilltop
