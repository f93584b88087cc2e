// The types and constants that the system seam (system_calls.h) speaks in,
// under the program's own names, on Linux: the system's own. The build gives
// this file as "system/system_types.h" (src/system/CMakeLists.txt).
#pragma once

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace quilltop {

// A file's mode, as Open, OpenIn and SetPermissions take it: its permission bits.
using FileMode = mode_t;
// An offset in an open file, as Seek takes and gives it.
using FileOffset = off_t;

// An open file as the POSIX side holds it inside a File (file.h): its
// descriptor.
struct FileHandle {
  int descriptor = -1;
};

// What PathStatus, NameStatus and OpenFileStatus fill in.
using FileStatus = struct ::stat;

// The signal mask that a scope holding the ending signals back found
// (ending_signals.h).
using SignalMask = sigset_t;

// The longest name a directory entry may have, in bytes.
inline constexpr std::size_t kLongestName = NAME_MAX;
// The longest path the system takes, in bytes with the one that ends it.
inline constexpr std::size_t kLongestPath = PATH_MAX;

}  // namespace quilltop
