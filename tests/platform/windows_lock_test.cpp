// The lock that keeps two runs out of one directory, on Windows: held on
// Quilltop.cfg, which every run reads, without holding off its reading.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/file_error.h"
#include "platform/system_types.h"
#include "platform/text_file.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using namespace std::chrono_literals;

class WindowsLockTest : public ::testing::Test {
 protected:
  // Another run's hold: a handle of its own, as a second process has.
  int OtherRun() {
    int fd = sys_.Open("Quilltop.cfg", O_RDONLY, 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(sys_.Flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  SystemCalls& sys_ = RealSystemCalls();
  testing::CurrentTempDir dir_;  // each test stands in a directory of its own
};

bool Never() { return false; }

TEST_F(WindowsLockTest, HoldsOffASecondRunButNotTheReadingOfQuilltopCfg) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\nY\r\n");
  std::optional<int> fd = LockCurrentDirectory(sys_, 0ms, Never);
  ASSERT_TRUE(fd);
  ASSERT_GE(*fd, 0);

  int other = sys_.Open("Quilltop.cfg", O_RDONLY, 0);
  ASSERT_GE(other, 0);
  EXPECT_NE(sys_.Flock(other, LOCK_EX | LOCK_NB), 0);
  TextReader reader(sys_, FileRole::kConfig);
  ASSERT_EQ(reader.Open("Quilltop.cfg"), std::nullopt);
  std::string line;
  reader.ReadLine(line, 255);
  EXPECT_EQ(line, "members.log");
  reader.Close();

  sys_.Close(*fd);
  EXPECT_EQ(sys_.Flock(other, LOCK_EX | LOCK_NB), 0);
  sys_.Close(other);
}

// A program that reads Quilltop.cfg under a lock of its bytes (a board
// program, an editor) is not held off by a run's lock either: another handle
// takes a shared lock on the file's bytes from its start while a run holds
// its own.
TEST_F(WindowsLockTest, LeavesTheFilesBytesFreeToLock) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\nY\r\n");
  std::optional<int> fd = LockCurrentDirectory(sys_, 0ms, Never);
  ASSERT_TRUE(fd);
  ASSERT_GE(*fd, 0);
  HANDLE reader = ::CreateFileW(L"Quilltop.cfg", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  OVERLAPPED fromTheStart{};
  EXPECT_TRUE(::LockFileEx(reader, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, 0, &fromTheStart)) << ::GetLastError();
  ::UnlockFileEx(reader, 0, MAXDWORD, 0, &fromTheStart);
  ::CloseHandle(reader);
  sys_.Close(*fd);
}

TEST_F(WindowsLockTest, GivesUpAfterTheWaitAsALockViolationOrWhenAsked) {
  testing::WriteFile("Quilltop.cfg", "");
  int other = OtherRun();
  try {
    LockCurrentDirectory(sys_, 200ms, Never);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, kDosLockViolation);
    EXPECT_EQ(e.failure().op, FileOp::kLock);
  }
  int looks = 0;
  EXPECT_EQ(LockCurrentDirectory(sys_, 10s, [&looks] { return ++looks == 3; }), std::nullopt);
  EXPECT_EQ(looks, 3);
  sys_.Close(other);
}

// Without Quilltop.cfg the run stops at its configuration before it makes
// a file: there is nothing to hold the lock on, and no wait.
TEST_F(WindowsLockTest, WithoutQuilltopCfgHoldsNothing) {
  EXPECT_EQ(LockCurrentDirectory(sys_, 10s, Never), -1);
}

}  // namespace
}  // namespace quilltop
