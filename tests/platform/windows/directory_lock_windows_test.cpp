// The lock that keeps two runs out of one directory, on Windows: held on the
// board's own lock file, so that it holds off no reading of Quilltop.cfg,
// and a Quilltop.cfg that an editor replaces meanwhile lets no second run in.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/directory_lock.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "support/program_run.h"
#include "system/dos_error.h"
#include "system/system_types.h"

namespace quilltop {
namespace {

using namespace std::chrono_literals;

// The lock file of the runs under test, in the current directory.
constexpr const char* kLockFile = "Quilltop.lck";

class WindowsLockTest : public ::testing::Test {
 protected:
  LockResult Lock(std::chrono::milliseconds limit) {
    return LockCurrentDirectory(sys_, kLockFile, {limit, Never}, MissingLockFile::kMake);
  }
  static bool Never() { return false; }

  // Another run's hold: a handle of its own, as a second process has.
  BoardLock OtherRun() {
    LockResult taken = Lock(0ms);
    EXPECT_EQ(taken.outcome, LockOutcome::kHeld);
    return std::move(taken.lock);
  }

  void ExpectHeldOff() {
    LockResult late = Lock(200ms);
    EXPECT_EQ(late.outcome, LockOutcome::kHeldTooLong);
    ASSERT_TRUE(late.failure);
    EXPECT_EQ(late.failure->code, kDosLockViolation);
    EXPECT_EQ(late.failure->op, FileOp::kLock);
  }

  SystemCalls& sys_ = RealSystemCalls();
  testing::CurrentTempDir dir_;  // each test stands in a directory of its own
};

TEST_F(WindowsLockTest, HoldsOffASecondRunButNotTheReadingOfQuilltopCfg) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\nY\r\n");
  BoardLock held = OtherRun();
  ASSERT_TRUE(held.held());
  ExpectHeldOff();
  TextReader reader(sys_, FileRole::kConfig);
  ASSERT_EQ(reader.Open("Quilltop.cfg"), std::nullopt);
  std::string line;
  reader.ReadLine(line, 255);
  EXPECT_EQ(line, "members.log");
  reader.Close();

  held = BoardLock();
  LockResult taken = Lock(0ms);
  EXPECT_EQ(taken.outcome, LockOutcome::kHeld);
  EXPECT_TRUE(taken.lock.held());
}

// A program that reads Quilltop.cfg under a lock of its bytes (a board
// program, an editor) is not held off by a run's lock either: another handle
// takes a shared lock on the file's bytes from its start while a run holds
// its own.
TEST_F(WindowsLockTest, LeavesTheFilesBytesFreeToLock) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\nY\r\n");
  LockResult taken = Lock(0ms);
  ASSERT_EQ(taken.outcome, LockOutcome::kHeld);
  HANDLE reader = ::CreateFileW(L"Quilltop.cfg", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  OVERLAPPED fromTheStart{};
  EXPECT_TRUE(::LockFileEx(reader, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, 0, &fromTheStart)) << ::GetLastError();
  ::UnlockFileEx(reader, 0, MAXDWORD, 0, &fromTheStart);
  ::CloseHandle(reader);
}

// An editor saves by writing a new file and moving it over the old one.
TEST_F(WindowsLockTest, QuilltopCfgReplacedDuringARunLetsNoSecondRunIn) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\n");
  BoardLock held = OtherRun();
  testing::WriteFile("Quilltop.new", "other.log\r\n");
  std::filesystem::rename("Quilltop.new", "Quilltop.cfg");
  ExpectHeldOff();
}

// The lock file a run makes is opened to write by every run after it: it
// is never left read-only.
TEST_F(WindowsLockTest, TheLockFileIsMadeWritable) {
  EXPECT_EQ(Lock(0ms).outcome, LockOutcome::kHeld);
  const DWORD attributes = ::GetFileAttributesA(kLockFile);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(WindowsLockTest, StopsWaitingWhenAsked) {
  BoardLock held = OtherRun();
  int looks = 0;
  LockResult stopped = LockCurrentDirectory(sys_, kLockFile, {10s, [&looks] { return ++looks == 3; }},
                                            MissingLockFile::kMake);
  EXPECT_EQ(stopped.outcome, LockOutcome::kStopped);
  EXPECT_EQ(looks, 3);
}

}  // namespace
}  // namespace quilltop
