// The flags of SystemCalls::Open and OpenIn for what the system floor's own
// pieces open files for, and the rights that its MayAccess asks about, as each
// system has them (posix/files_posix.cpp, windows/files_windows.cpp),
// so that the pieces that are the same on both name none of the system's
// flags. Nothing above this floor opens a file by flags: it asks
// file_facts.h.
#pragma once

#include "system/file_facts.h"

namespace quilltop {

// An open for `purpose` that does not wait: a FIFO with no one at the other
// end opens at once, or fails as no one there (BlockFromNowOn lets its reads
// and writes wait again).
int OpenFlags(OpenFor purpose);
// A file made anew, to read and write: an open that fails where the name is
// taken, by a symbolic link too, which it never follows, and whose file no
// program the run may start inherits.
int NewFileFlags();

// What the process may be asked to do to a path (file_facts.h's ReadDenied,
// WriteDenied and CreateDeniedIn).
enum class AccessFor {
  kRead,
  kWrite,
  kCreateIn,  // make files in a directory
};
int AccessFlags(AccessFor what);

}  // namespace quilltop
