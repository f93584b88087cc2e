// The POSIX types and constants that the system seam (system_calls.h) speaks
// in, on every system the program is built for.
//
// On Linux they are the system's own. On Windows the seam keeps the same
// shape over Win32 handles (windows_system_calls.cpp), and what the C library
// there lacks or has too narrow is given here.
#pragma once

#ifdef _WIN32
#include "platform/system_types_windows.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace quilltop {

// What Stat, Lstat and Fstat fill in.
using FileStatus = struct ::stat;

}  // namespace quilltop
#endif
