// The Windows side's answers to the shared pieces about files: what a file
// status says (file_status.h), the flags an open for each purpose takes
// (open_flags.h) and a scratch file without a name (file_facts.h).
#include "system/file_facts.h"
#include "system/file_status.h"
#include "system/open_flags.h"
#include "system/windows/open_flags_windows.h"

namespace quilltop {

namespace {

// What a FileMode says here, where a file's access list says who may do
// what with it: whether the file may be written. The Windows side makes or
// sets a file without its write bits read-only
// (windows/system_calls_windows.cpp).
constexpr FileMode kMayBeWritten = 0666;
constexpr FileMode kReadOnly = 0444;

}  // namespace

bool IsRegularFile(const FileStatus& st) { return st.kind == FileStatus::Kind::kRegular; }
bool IsDirectory(const FileStatus& st) { return st.kind == FileStatus::Kind::kDirectory; }
bool IsDevice(const FileStatus& st) { return st.kind == FileStatus::Kind::kDevice; }
// A reparse point, which a look that does not follow it sees as it stands.
bool IsLink(const FileStatus& st) { return st.kind == FileStatus::Kind::kReparsePoint; }
FileIdentity IdentityOf(const FileStatus& st) { return FileIdentity{st.volume, st.index}; }
std::uint64_t SizeOf(const FileStatus& st) { return st.size; }
std::uint64_t NamesOf(const FileStatus& st) { return st.links; }
// Who may remove or replace a file is said by its access list alone: no
// directory is sticky.
bool IsSticky(const FileStatus&) { return false; }

// A file's read-only attribute is kept; a directory's, which Windows does
// not hold against the files in it, is not a file's mode.
FileMode PermissionBits(const FileStatus& st) { return IsRegularFile(st) && st.readOnly ? kReadOnly : kMayBeWritten; }
// Any file the run makes may be written: who may, and who may read it, is
// its access list's to say.
FileMode ReadWriteForAllMode() { return kMayBeWritten; }
FileMode OwnerOnlyMode() { return kMayBeWritten; }
// The board's lock file, written to alone: who else may write it is its
// access list's to say.
FileMode WriteOnlyMode(const FileStatus*) { return kMayBeWritten; }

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

// Windows makes no file without a name: the caller makes one under a
// temporary name and deletes it at once, which the open handle outlives
// (every handle here shares deletion).
int OpenUnnamedScratch(SystemCalls&, const std::string&) { return -1; }

}  // namespace quilltop
