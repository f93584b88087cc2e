// The Win32 error codes as the errno values the system seam speaks in.
//
// Win32's file error codes are DOS's own numbers (2 file not found, 3 path
// not found, 4 too many open files, 5 access denied), and each is given the
// errno that comes back as that very number from the one table from errno
// to DOS number (dos_error.cpp): a missing file or directory is ENOENT, as on
// Linux, which is 3 for a create and for entering a directory, and for an
// open 2 or 3 by the look at the directory that tells the two apart on Linux
// too (text_file.cpp). A full disk, 112 or 39 on Windows, is 101 as on DOS.
// A code without a row counts as an input or output fault, whose number the
// operation decides.
#pragma once

#include <cstdint>

namespace quilltop {

int ErrnoFromWin32(std::uint32_t code);

}  // namespace quilltop
