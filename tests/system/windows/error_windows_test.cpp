// Win32's error codes end as the DOS numbers of the run-time error: the
// system's own numbers where DOS has them, 101 for a full disk on a write,
// the operation's fault for a code that no row names. Their words, and
// those of the failures the program finds itself, are the C library's for
// the POSIX error of their kind, as the plain-words line says them on
// Linux.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
  EXPECT_EQ(DosErrorOf(FailureOfWin32(c.code), c.op), c.dos);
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

struct WordsCase {
  SystemFailure failure;
  int posix;  // the POSIX error whose words it has
};

TEST(FailureWords, AreThoseOfThePosixErrorOfTheirKind) {
  const WordsCase cases[] = {
      // Told by the system.
      {FailureOfWin32(ERROR_FILE_NOT_FOUND), ENOENT},
      {FailureOfWin32(ERROR_PATH_NOT_FOUND), ENOENT},
      {FailureOfWin32(ERROR_INVALID_NAME), ENOENT},
      {FailureOfWin32(ERROR_DIRECTORY), ENOTDIR},
      {FailureOfWin32(ERROR_FILENAME_EXCED_RANGE), ENAMETOOLONG},
      {FailureOfWin32(ERROR_TOO_MANY_OPEN_FILES), EMFILE},
      {FailureOfWin32(ERROR_ACCESS_DENIED), EACCES},
      {FailureOfWin32(ERROR_SHARING_VIOLATION), EACCES},
      {FailureOfWin32(ERROR_WRITE_PROTECT), EROFS},
      {FailureOfWin32(ERROR_ALREADY_EXISTS), EEXIST},
      {FailureOfWin32(ERROR_INVALID_HANDLE), EBADF},
      {FailureOfWin32(ERROR_OUTOFMEMORY), ENOMEM},
      {FailureOfWin32(ERROR_INVALID_PARAMETER), EINVAL},
      {FailureOfWin32(ERROR_NOT_READY), ENODEV},
      {FailureOfWin32(ERROR_NOT_SAME_DEVICE), EXDEV},
      {FailureOfWin32(ERROR_LOCK_VIOLATION), EWOULDBLOCK},
      {FailureOfWin32(ERROR_HANDLE_DISK_FULL), ENOSPC},
      {FailureOfWin32(ERROR_BROKEN_PIPE), EPIPE},
      {FailureOfWin32(ERROR_INVALID_FUNCTION), ENOTSUP},
      {FailureOfWin32(ERROR_CRC), EIO},
      // Found by the program.
      {SystemFailure::NotFound(), ENOENT},
      {SystemFailure::DirectoryNotFile(), EISDIR},
      {SystemFailure::NoDirectory(), ENOTDIR},
      {SystemFailure::AccessDenied(), EACCES},
      {SystemFailure::TooLarge(), EOVERFLOW},
      {SystemFailure::NoMemory(), ENOMEM},
      {SystemFailure::InputOutput(), EIO},
      {SystemFailure::LinkNotFollowed(), ELOOP},
      {SystemFailure::HeldByAnother(), EWOULDBLOCK},
      {SystemFailure::NoRoom(), ENOSPC},
  };
  for (const WordsCase& c : cases) {
    EXPECT_TRUE(c.failure) << c.posix;
    EXPECT_EQ(c.failure.Words(), std::strerror(c.posix)) << "kind " << static_cast<int>(c.failure.kind);
  }
}

TEST(FailureWords, OfTheCLibraryAreItsErrnoValuesOwn) {
  // Each keeps its own words, also ENFILE and EINTR, whose words no kind has.
  for (int number : {ENFILE, EMFILE, EINTR, ENOENT}) {
    errno = number;
    const SystemFailure failure = LibraryFailure();
    EXPECT_TRUE(failure) << number;
    EXPECT_EQ(failure.Words(), std::strerror(number)) << number;
  }
  // Its kind is the one whose words it has.
  errno = EMFILE;
  EXPECT_TRUE(LibraryFailure().Is(FailureKind::kTooManyOpen));
  errno = EINTR;
  EXPECT_TRUE(LibraryFailure().Is(FailureKind::kOther));
  // A library call that set no number told no failure of the system's.
  errno = 0;
  EXPECT_FALSE(LibraryFailure());
}

}  // namespace
}  // namespace quilltop
