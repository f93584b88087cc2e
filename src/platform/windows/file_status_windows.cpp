// The answers of file_status.h that are each system's own: Windows'.
#include "platform/file_status.h"

namespace quilltop {

// Who may remove or replace a file is said by its access list alone: no
// directory is sticky.
bool IsSticky(const FileStatus&) { return false; }

}  // namespace quilltop
