// The POSIX types and constants of the system seam on Linux: the system's
// own.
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

// What Stat, Lstat and Fstat fill in.
using FileStatus = struct ::stat;

// The signal mask that a scope holding the ending signals back found
// (ending_signals.h).
using SignalMask = sigset_t;

// The longest name a directory entry may have, in bytes.
inline constexpr std::size_t kLongestName = NAME_MAX;
// The longest path the system takes, in bytes with the one that ends it.
inline constexpr std::size_t kLongestPath = PATH_MAX;

}  // namespace quilltop
