// Memory handed over whole: a copy of some bytes in pages of their own, for
// a library that takes its input as such pages and gives them back to the
// system itself when it is done with them (libansilove, in the preview).
//
// The POSIX side is posix/own_pages_posix.cpp. The preview alone asks for
// it, and the preview is built on POSIX systems only, so Windows has none.
#pragma once

#include <string_view>

namespace quilltop {

// `bytes` copied into a private mapping of memory of their own, readable and
// writable, which whoever takes it unmaps; nullptr where the memory cannot
// be had.
void* CopyIntoOwnPages(std::string_view bytes);

}  // namespace quilltop
