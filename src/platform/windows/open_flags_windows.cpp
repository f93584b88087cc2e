#include "platform/open_flags.h"

#include "platform/system_types.h"

namespace quilltop {

// No open waits on Windows, and no open follows a link by hand (a name is
// opened as the system opens it, windows/system_calls_windows.cpp): the
// flags are the purpose's alone.
int OpenFlags(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::kRead: return O_RDONLY;
    case OpenFor::kCreate: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenFor::kWrite: return O_WRONLY | O_CREAT;
    case OpenFor::kWriteExisting:
    case OpenFor::kWriteExistingNotALink: return O_WRONLY;
    case OpenFor::kCreateNewNotALink: return O_WRONLY | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

// A new file's name is taken by a link as by any file, and Windows hands
// no handle to another program unless asked.
int NewFileFlags() { return O_RDWR | O_CREAT | O_EXCL; }

// Windows lets every user pass through a directory (its right to bypass
// traverse checking), and the Windows side asks MayAccess for reading and
// writing alone: making a file in a directory asks to write it.
int AccessFlags(AccessFor what) {
  switch (what) {
    case AccessFor::kRead: return R_OK;
    case AccessFor::kWrite:
    case AccessFor::kCreateIn: return W_OK;
  }
  return R_OK;
}

}  // namespace quilltop
