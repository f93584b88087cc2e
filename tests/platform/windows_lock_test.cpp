// The lock that keeps two runs out of one directory, on Windows: held on
// Quilltop.cfg, which every run reads, without holding off its reading.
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
