// The types and constants that the system seam (system_calls.h) speaks in,
// under the program's own names, each system giving them in its own terms:
// a file's mode, an offset in an open file, the count of bytes a read or
// write did, where a seek counts from, a look at a name as it stands, a
// file's status, the longest name and path.
//
// On Linux they are the system's own (posix/system_types_posix.h); on
// Windows those of the Win32 side (windows/system_types_windows.h, over the
// handles of windows/system_calls_windows.cpp). The build names its
// system's header in QUILLTOP_SYSTEM_TYPES (src/platform/CMakeLists.txt).
#pragma once

#include QUILLTOP_SYSTEM_TYPES
