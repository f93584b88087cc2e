// The Windows side's answers to the shared pieces about files: what a file
// status says, and the modes a file is made with (file_status.h).
#include "system/file_status.h"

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

}  // namespace quilltop
