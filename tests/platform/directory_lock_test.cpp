// The lock that keeps two runs out of one directory: taken at once when it
// is free, waited for while another holds it, given up on after the wait.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/file_error.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using namespace std::chrono_literals;

// Another run's hold on the directory: an open file description of its own,
// as a second process would have.
class OtherRun {
 public:
  explicit OtherRun(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~OtherRun() { End(); }
  void End() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Each test stands in a directory of its own, as a run stands in its board.
class DirectoryLockTest : public ::testing::Test {
 protected:
  testing::CurrentTempDir dir_;
};

bool Never() { return false; }

TEST_F(DirectoryLockTest, IsHeldUntilClosed) {
  std::optional<int> fd = LockCurrentDirectory(RealSystemCalls(), 0ms, Never);
  ASSERT_TRUE(fd);
  ASSERT_GE(*fd, 0);
  int other = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(*fd);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_F(DirectoryLockTest, WaitsForTheOtherRun) {
  OtherRun other(dir_.path());
  std::thread ends([&other] {
    std::this_thread::sleep_for(150ms);
    other.End();
  });
  auto start = std::chrono::steady_clock::now();
  std::optional<int> fd = LockCurrentDirectory(RealSystemCalls(), 10s, Never);
  auto waited = std::chrono::steady_clock::now() - start;
  ends.join();
  ASSERT_TRUE(fd);
  EXPECT_GE(*fd, 0);
  EXPECT_GE(waited, 150ms);
  close(*fd);
}

TEST_F(DirectoryLockTest, GivesUpAfterTheWaitAsALockViolation) {
  OtherRun other(dir_.path());
  try {
    LockCurrentDirectory(RealSystemCalls(), 200ms, Never);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, kDosLockViolation);
    EXPECT_EQ(e.failure().role, FileRole::kDirectory);
    EXPECT_EQ(e.failure().op, FileOp::kLock);
    EXPECT_EQ(e.failure().words, "another run in " + dir_.path() + " has held it for 200 milliseconds");
  }
}

TEST_F(DirectoryLockTest, StopsWaitingWhenAsked) {
  OtherRun other(dir_.path());
  int looks = 0;
  EXPECT_EQ(LockCurrentDirectory(RealSystemCalls(), 10s, [&looks] { return ++looks == 3; }), std::nullopt);
  EXPECT_EQ(looks, 3);
}

TEST(DurationWords, SaysTheWaitInItsLargestWholeUnit) {
  EXPECT_EQ(DurationWords(std::chrono::minutes(10)), "10 minutes");
  EXPECT_EQ(DurationWords(std::chrono::minutes(1)), "1 minute");
  EXPECT_EQ(DurationWords(90s), "90 seconds");
  EXPECT_EQ(DurationWords(1s), "1 second");
  EXPECT_EQ(DurationWords(250ms), "250 milliseconds");
}

}  // namespace
}  // namespace quilltop
