// Win32's error codes end as the DOS numbers of the run-time error: the
// system's own numbers where DOS has them, 101 for a full disk on a write,
// the operation's fault for a code that no row names.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include "system/dos_error.h"
#include "system/windows/error_windows.h"

namespace quilltop {
namespace {

struct CodeCase {
  DWORD code;
  FileOp op;
  int dos;
};

std::ostream& operator<<(std::ostream& os, const CodeCase& c) {
  return os << "Win32 code " << c.code << " on op " << static_cast<int>(c.op);
}

class Win32Code : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Win32Code, EndsAsItsDosNumber) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(DosErrorFromErrno(ErrnoFromWin32(c.code), c.op), c.dos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Win32Code,
    ::testing::Values(
        // The numbers a board's batch files know.
        CodeCase{ERROR_FILE_NOT_FOUND, FileOp::kOpen, 2}, CodeCase{ERROR_PATH_NOT_FOUND, FileOp::kCreate, 3},
        CodeCase{ERROR_PATH_NOT_FOUND, FileOp::kEnter, 3}, CodeCase{ERROR_TOO_MANY_OPEN_FILES, FileOp::kOpen, 4},
        CodeCase{ERROR_TOO_MANY_OPEN_FILES, FileOp::kCreate, 4}, CodeCase{ERROR_ACCESS_DENIED, FileOp::kOpen, 5},
        CodeCase{ERROR_ACCESS_DENIED, FileOp::kCreate, 5}, CodeCase{ERROR_ACCESS_DENIED, FileOp::kClose, 5},
        CodeCase{ERROR_SHARING_VIOLATION, FileOp::kCreate, 5},
        // A full disk, in either of its two codes.
        CodeCase{ERROR_DISK_FULL, FileOp::kWrite, 101}, CodeCase{ERROR_HANDLE_DISK_FULL, FileOp::kWrite, 101},
        CodeCase{ERROR_DISK_FULL, FileOp::kClose, 101},
        // No row: the operation's own fault.
        CodeCase{ERROR_CRC, FileOp::kRead, 100}, CodeCase{ERROR_CRC, FileOp::kWrite, 101},
        CodeCase{ERROR_CRC, FileOp::kOpen, 5}));

}  // namespace
}  // namespace quilltop
