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
#include "platform/dos_error.h"
#include "platform/file_error.h"
#include "platform/system_types.h"
#include "platform/text_file.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using namespace std::chrono_literals;

// The lock file of the runs under test, in the current directory.
constexpr const char* kLockFile = "Quilltop.lck";

class WindowsLockTest : public ::testing::Test {
 protected:
  std::optional<int> Lock(std::chrono::milliseconds limit) {
    return LockCurrentDirectory(sys_, kLockFile, limit, Never, unheld_);
  }
  static bool Never() { return false; }

  // Another run's hold: a handle of its own, as a second process has.
  int OtherRun() {
    std::optional<int> fd = Lock(0ms);
    EXPECT_TRUE(fd);
    return fd.value_or(-1);
  }

  void ExpectHeldOff() {
    try {
      Lock(200ms);
      ADD_FAILURE() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.failure().code, kDosLockViolation);
      EXPECT_EQ(e.failure().op, FileOp::kLock);
    }
  }

  SystemCalls& sys_ = RealSystemCalls();
  testing::CurrentTempDir dir_;  // each test stands in a directory of its own
  std::string unheld_;
};

TEST_F(WindowsLockTest, HoldsOffASecondRunButNotTheReadingOfQuilltopCfg) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\nY\r\n");
  int held = OtherRun();
  ASSERT_GE(held, 0);
  ExpectHeldOff();
  TextReader reader(sys_, FileRole::kConfig);
  ASSERT_EQ(reader.Open("Quilltop.cfg"), std::nullopt);
  std::string line;
  reader.ReadLine(line, 255);
  EXPECT_EQ(line, "members.log");
  reader.Close();

  sys_.Close(held);
  std::optional<int> fd = Lock(0ms);
  ASSERT_TRUE(fd);
  EXPECT_GE(*fd, 0);
  sys_.Close(*fd);
  EXPECT_EQ(unheld_, "");
}

// A program that reads Quilltop.cfg under a lock of its bytes (a board
// program, an editor) is not held off by a run's lock either: another handle
// takes a shared lock on the file's bytes from its start while a run holds
// its own.
TEST_F(WindowsLockTest, LeavesTheFilesBytesFreeToLock) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\nY\r\n");
  std::optional<int> fd = Lock(0ms);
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

// An editor saves by writing a new file and moving it over the old one.
TEST_F(WindowsLockTest, QuilltopCfgReplacedDuringARunLetsNoSecondRunIn) {
  testing::WriteFile("Quilltop.cfg", "members.log\r\n");
  int held = OtherRun();
  testing::WriteFile("Quilltop.new", "other.log\r\n");
  std::filesystem::rename("Quilltop.new", "Quilltop.cfg");
  ExpectHeldOff();
  sys_.Close(held);
}

// The lock file a run makes is opened to write by every run after it: it
// is never left read-only.
TEST_F(WindowsLockTest, TheLockFileIsMadeWritable) {
  std::optional<int> fd = Lock(0ms);
  ASSERT_TRUE(fd);
  ASSERT_GE(*fd, 0);
  sys_.Close(*fd);
  const DWORD attributes = ::GetFileAttributesA(kLockFile);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(WindowsLockTest, StopsWaitingWhenAsked) {
  int held = OtherRun();
  int looks = 0;
  EXPECT_EQ(LockCurrentDirectory(sys_, kLockFile, 10s, [&looks] { return ++looks == 3; }, unheld_), std::nullopt);
  EXPECT_EQ(looks, 3);
  sys_.Close(held);
}

}  // namespace
}  // namespace quilltop
