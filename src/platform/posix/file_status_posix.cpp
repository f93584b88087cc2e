// The answers of file_status.h that are each system's own: POSIX's.
#include "platform/file_status.h"

namespace quilltop {

bool IsSticky(const FileStatus& dir) { return (dir.st_mode & S_ISVTX) != 0; }

}  // namespace quilltop
