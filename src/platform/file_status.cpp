// The answers of file_status.h that are the same on both systems: the
// Windows side fills a FileStatus in the same fields and kinds as POSIX's.
#include "platform/file_status.h"

namespace quilltop {

bool IsRegularFile(const FileStatus& st) { return S_ISREG(st.st_mode); }
bool IsDirectory(const FileStatus& st) { return S_ISDIR(st.st_mode); }
bool IsLink(const FileStatus& st) { return S_ISLNK(st.st_mode); }
std::uint64_t NamesOf(const FileStatus& st) { return static_cast<std::uint64_t>(st.st_nlink); }
FileMode PermissionBits(const FileStatus& st) { return st.st_mode & 0777; }
FileMode NewFileMode(SystemCalls& sys) { return 0666 & ~sys.Umask(); }
FileMode WriteOnlyMode(const FileStatus* like) { return 0200 | (like != nullptr ? like->st_mode & 0022 : 0); }

}  // namespace quilltop
