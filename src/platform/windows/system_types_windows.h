// The types and constants of the system seam (system_types.h) on Windows,
// where the C library (MinGW-w64's) has no links, no locks and no
// non-blocking opens, and a struct stat too narrow for a file's identity (a
// 16-bit inode) and, but with _FILE_OFFSET_BITS, its size.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace quilltop {

// A file's mode, as Open, OpenAt and Fchmod take it: the C library's, of
// which the Windows side reads the write bits alone (a file without them is
// read-only).
using FileMode = mode_t;
// An offset in an open file, as Seek takes and gives it: 64 bits.
using FileOffset = off_t;
// The bytes one Read or Write did, or -1 where it failed.
using ByteCount = ssize_t;

// Where Seek counts its offset from: the file's start, the point the file
// is at, its end (SetFilePointerEx's FILE_BEGIN, FILE_CURRENT and FILE_END,
// windows/system_calls_windows.cpp).
inline constexpr int kSeekFromStart = 0;
inline constexpr int kSeekFromHere = 1;
inline constexpr int kSeekFromEnd = 2;

// StatAt's flag that looks at a name as it stands in its directory: a
// reparse point (a symbolic link or a junction) itself, not what it leads
// to.
inline constexpr int kStatNameItself = 1;

// A file as Stat, Lstat and Fstat see it. No owner or group: Windows says
// who may do what with a file by its access list, not by user and group
// ids (SystemCalls' RunsAsRoot, IsOwnFile and KeepGroup answer in those
// terms, windows/system_calls_windows.cpp).
struct FileStatus {
  std::uint64_t st_dev = 0;   // the volume's serial number
  std::uint64_t st_ino = 0;   // the file's index on its volume
  unsigned st_mode = 0;       // S_IFREG, S_IFDIR, S_IFCHR, S_IFIFO, S_IFLNK and 0666 or, read-only, 0444
  unsigned st_nlink = 0;
  std::int64_t st_size = 0;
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

// A reparse point (a symbolic link or a junction) as Lstat reports it.
#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m) & S_IFMT) == S_IFLNK)
#endif
