#include "platform/open_flags.h"

#include "platform/windows/open_flags_windows.h"

namespace quilltop {

// No open waits on Windows, and no open follows a link by hand (a name is
// opened as the system opens it, windows/system_calls_windows.cpp): the
// flags are the purpose's alone.
int OpenFlags(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::kRead: return kOpenToRead;
    case OpenFor::kCreate: return kOpenToWrite | kOpenMakes | kOpenEmpties;
    case OpenFor::kWrite: return kOpenToWrite | kOpenMakes;
    case OpenFor::kWriteExisting:
    case OpenFor::kWriteExistingNotALink: return kOpenToWrite;
    case OpenFor::kCreateNewNotALink: return kOpenToWrite | kOpenMakes | kOpenNewOnly;
  }
  return kOpenToRead;
}

// A new file's name is taken by a link as by any file, and Windows hands
// no handle to another program unless asked.
int NewFileFlags() { return kOpenToRead | kOpenToWrite | kOpenMakes | kOpenNewOnly; }

// Windows lets every user pass through a directory (its right to bypass
// traverse checking), and the Windows side asks MayAccess for reading and
// writing alone: making a file in a directory asks to write it.
int AccessFlags(AccessFor what) {
  switch (what) {
    case AccessFor::kRead: return kMayRead;
    case AccessFor::kWrite:
    case AccessFor::kCreateIn: return kMayWrite;
  }
  return kMayRead;
}

}  // namespace quilltop
