// The POSIX side's answers to the shared pieces about what a file status
// says (file_status.h): a FileStatus is the system's struct stat, its kind
// and permission bits in its st_mode.
#include "system/file_status.h"
#include "system/system_types.h"

namespace quilltop {

bool IsRegularFile(const FileStatus& st) { return S_ISREG(st.st_mode); }
bool IsDirectory(const FileStatus& st) { return S_ISDIR(st.st_mode); }
bool IsDevice(const FileStatus& st) { return S_ISCHR(st.st_mode); }
bool IsLink(const FileStatus& st) { return S_ISLNK(st.st_mode); }
FileIdentity IdentityOf(const FileStatus& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
std::uint64_t SizeOf(const FileStatus& st) { return static_cast<std::uint64_t>(st.st_size); }
std::uint64_t NamesOf(const FileStatus& st) { return static_cast<std::uint64_t>(st.st_nlink); }
bool IsSticky(const FileStatus& dir) { return (dir.st_mode & S_ISVTX) != 0; }

FileMode PermissionBits(const FileStatus& st) { return st.st_mode & 0777; }
FileMode ReadWriteForAllMode() { return 0666; }
FileMode OwnerOnlyMode() { return 0600; }
FileMode WriteOnlyMode(const FileStatus* like) { return 0200 | (like != nullptr ? like->st_mode & 0022 : 0); }

}  // namespace quilltop
