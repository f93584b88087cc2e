// Win32's error codes as the program's failures (system_failure.h).
//
// Each code has the kind whose DOS number (dos_error.cpp) is the code's own
// where DOS has it: Win32's file error codes are DOS's numbers (2 file not
// found, 3 path not found, 4 too many open files, 5 access denied). A
// missing file or directory is one kind, not found, as on Linux: 3 for a
// create and for entering a directory, and for an open 2 or 3 by the look
// at the directory that tells the two apart on Linux too (text_file.cpp).
// A full disk, 112 or 39 on Windows, is no room, 101 as on DOS. A code
// without a row counts as an input or output fault, whose number the
// operation decides.
//
// A failure's words are those of the C library for the POSIX error of its
// kind, so that a message reads on Windows as it reads on Linux. A failure
// that the C library itself reported (LibraryFailure) keeps its errno
// value, negated, as its code, which no Win32 code is, and says that
// value's words.
#pragma once

#include <cstdint>

#include "system/system_failure.h"

namespace quilltop {

// The failure that the Win32 code `code` tells.
SystemFailure FailureOfWin32(std::uint32_t code);
// The failure that the Win32 call just made reported (GetLastError).
SystemFailure LastWin32Failure();

}  // namespace quilltop
