// The POSIX types and constants that the system seam (system_calls.h) speaks
// in, on every system the program is built for.
//
// On Linux they are the system's own (posix/system_types_posix.h). On
// Windows the seam keeps the same shape over Win32 handles
// (windows/system_calls_windows.cpp), and what the C library there lacks or
// has too narrow is given in windows/system_types_windows.h. The build names
// its system's header in QUILLTOP_SYSTEM_TYPES (src/platform/CMakeLists.txt).
#pragma once

#include QUILLTOP_SYSTEM_TYPES
