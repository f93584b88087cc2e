// The POSIX side's answers to the shared pieces about files: what a file
// status says (file_status.h: a FileStatus is the system's struct stat, its
// kind and permission bits in its st_mode), the flags an open for each
// purpose takes (open_flags.h), a scratch file without a name
// (file_facts.h) and the DOS number of the failure POSIX alone has
// (dos_error.h).
#include <cerrno>

#include "system/dos_error.h"
#include "system/file_facts.h"
#include "system/file_status.h"
#include "system/open_flags.h"
#include "system/system_types.h"

namespace quilltop {

static_assert(kStandardInput == STDIN_FILENO && kStandardOutput == STDOUT_FILENO && kStandardError == STDERR_FILENO);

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

int OpenFlags(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::kRead: return O_RDONLY | O_NONBLOCK;
    case OpenFor::kCreate: return O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK;
    case OpenFor::kWrite: return O_WRONLY | O_CREAT | O_NONBLOCK;
    case OpenFor::kWriteExisting: return O_WRONLY | O_NONBLOCK;
    case OpenFor::kWriteExistingNotALink: return O_WRONLY | O_NOFOLLOW | O_NONBLOCK;
    case OpenFor::kCreateNewNotALink: return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK;
  }
  return O_RDONLY | O_NONBLOCK;
}

int NewFileFlags() { return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC; }

int AccessFlags(AccessFor what) {
  switch (what) {
    case AccessFor::kRead: return R_OK;
    case AccessFor::kWrite: return W_OK;
    case AccessFor::kCreateIn: return W_OK | X_OK;  // a name is made in a directory that may be searched
  }
  return R_OK;
}

// Linux makes a file with no name in a directory (O_TMPFILE); a system that
// has none says so, and the caller makes a named one instead.
int OpenUnnamedScratch([[maybe_unused]] SystemCalls& sys, [[maybe_unused]] const std::string& dir) {
#ifdef O_TMPFILE
  return sys.Open(dir.c_str(), O_TMPFILE | O_RDWR, 0600, nullptr);
#else
  return -1;
#endif
}

// A disk quota used up stores no more than a full disk does.
int DosErrorOfSystemOwn(int err) { return err == EDQUOT ? kDosDiskWrite : 0; }

}  // namespace quilltop
