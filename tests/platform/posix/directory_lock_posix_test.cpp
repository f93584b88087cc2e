// The lock that keeps two runs out of one directory: taken at once when it
// is free, waited for while another holds it, given up on after the wait;
// held on a file that only the directory's writers may open, by a flock or,
// where the file system keeps none, by a record lock.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "support/forwarding_system_calls.h"
#include "support/held_lock.h"
#include "support/program_run.h"
#include "system/dos_error.h"
#include "system/posix/board_lock_posix.h"

namespace quilltop {
namespace {

using namespace std::chrono_literals;

// The lock file of the runs under test, in the current directory.
constexpr const char* kLockFile = "Quilltop.lck";

// Another run's hold on the lock file: an open file description of its own,
// as a second process would have.
class OtherRun {
 public:
  OtherRun() : fd_(open(kLockFile, O_WRONLY | O_CREAT | O_CLOEXEC, 0200)) {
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

// Another process holding a record lock on the lock file, as a run on a
// file system without flock does; record locks of one process never hold
// off its own.
class OtherProcessRecordLock {
 public:
  OtherProcessRecordLock() {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(kLockFile, O_WRONLY | O_CREAT, 0200);
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      char ok = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    close(ready[0]);
  }
  ~OtherProcessRecordLock() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// Whether another process could take a record lock on the lock file now.
bool AnotherProcessCouldLockRecords() {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(kLockFile, O_WRONLY);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    _exit(fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file system that keeps no flock; with `noRecords`, no record locks
// either: the POSIX side's board lock, over such locks.
class WithoutFlock final : public testing::ForwardingSystemCalls {
 public:
  explicit WithoutFlock(bool noRecords = false) : locks_(noRecords) {}
  BoardLockFound TryBoardLock(const File& file, BoardLockTries& tries) override {
    return TryBoardLockWith(locks_, file, tries);
  }
  int FlockTries() const { return locks_.flockTries; }

 private:
  class Locks final : public PosixLocks {
   public:
    explicit Locks(bool noRecords) : noRecords_(noRecords) {}
    int Flock(int, int) override {
      ++flockTries;
      errno = EOPNOTSUPP;
      return -1;
    }
    int flockTries = 0;
    int LockRecords(int fd) override {
      if (!noRecords_) return RealPosixLocks().LockRecords(fd);
      errno = ENOLCK;
      return -1;
    }

   private:
    bool noRecords_;
  };
  Locks locks_;
};

// Each test stands in a directory of its own, as a run stands in its board.
class DirectoryLockTest : public ::testing::Test {
 protected:
  LockResult Lock(std::chrono::milliseconds limit, SystemCalls& sys = RealSystemCalls()) {
    return LockCurrentDirectory(sys, kLockFile, {limit, Never}, MissingLockFile::kMake);
  }
  static bool Never() { return false; }

  testing::CurrentTempDir dir_;
};

TEST_F(DirectoryLockTest, IsHeldUntilItGoes) {
  int other = -1;
  {
    LockResult taken = Lock(0ms);
    ASSERT_EQ(taken.outcome, LockOutcome::kHeld);
    EXPECT_EQ(taken.words, "");
    // Moved, it is still held, once.
    BoardLock lock = std::move(taken.lock);
    EXPECT_FALSE(taken.lock.held());
    ASSERT_TRUE(lock.held());
    other = open(kLockFile, O_WRONLY | O_CLOEXEC);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  }
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_F(DirectoryLockTest, WaitsForTheOtherRun) {
  OtherRun other;
  std::thread ends([&other] {
    std::this_thread::sleep_for(150ms);
    other.End();
  });
  auto start = std::chrono::steady_clock::now();
  LockResult taken = Lock(10s);
  auto waited = std::chrono::steady_clock::now() - start;
  ends.join();
  EXPECT_EQ(taken.outcome, LockOutcome::kHeld);
  EXPECT_TRUE(taken.lock.held());
  EXPECT_GE(waited, 150ms);
}

// A run held off is told so once, at the first look that finds the lock
// held, and learns how long it waited: the pauses between its looks, 5 ms
// at first and twice as long each time.
struct HeldOffCase {
  const char* what;
  int heldLooks;
  int toldWaiting;
  std::chrono::milliseconds waited;
  friend std::ostream& operator<<(std::ostream& os, const HeldOffCase& c) { return os << c.what; }
};

class HeldOff : public DirectoryLockTest, public ::testing::WithParamInterface<HeldOffCase> {};

TEST_P(HeldOff, IsToldOnceAndLearnsHowLong) {
  const HeldOffCase& c = GetParam();
  testing::HeldForLooks sys(c.heldLooks);
  int told = 0;
  LockWait wait{10s, Never, [&told] { ++told; }, testing::PausesOnlyClock()};
  LockResult taken = LockCurrentDirectory(sys, kLockFile, wait, MissingLockFile::kMake);
  EXPECT_EQ(taken.outcome, LockOutcome::kHeld);
  EXPECT_EQ(told, c.toldWaiting);
  EXPECT_EQ(taken.waited, c.waited);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldOff,
                         ::testing::Values(HeldOffCase{"Free", 0, 0, 0ms}, HeldOffCase{"OneLook", 1, 1, 5ms},
                                           HeldOffCase{"ThreeLooks", 3, 1, 35ms}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DirectoryLockTest, GivesUpAfterTheWaitAsALockViolation) {
  OtherRun other;
  LockResult late = Lock(200ms);
  EXPECT_EQ(late.outcome, LockOutcome::kHeldTooLong);
  EXPECT_FALSE(late.lock.held());
  ASSERT_TRUE(late.failure);
  EXPECT_EQ(late.failure->code, kDosLockViolation);
  EXPECT_EQ(late.failure->role, FileRole::kDirectory);
  EXPECT_EQ(late.failure->op, FileOp::kLock);
  EXPECT_EQ(late.failure->words, "another run in " + dir_.path() + " has held it for 200 milliseconds");
}

TEST_F(DirectoryLockTest, StopsWaitingWhenAsked) {
  OtherRun other;
  int looks = 0;
  LockResult stopped = LockCurrentDirectory(RealSystemCalls(), kLockFile, {10s, [&looks] { return ++looks == 3; }},
                                            MissingLockFile::kMake);
  EXPECT_EQ(stopped.outcome, LockOutcome::kStopped);
  EXPECT_FALSE(stopped.lock.held());
  EXPECT_EQ(looks, 3);
}

// The real system, but another run makes the lock file, and takes the lock,
// between this run's look for the file and its own create of it; the other
// run ends once this one has found the lock held.
class LockFileMadeMeanwhile final : public testing::ForwardingSystemCalls {
 public:
  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    if (purpose == OpenFor::kCreateNewNotALink && !other_) other_.emplace();
    return next_.Open(path, purpose, made, file);
  }
  BoardLockFound TryBoardLock(const File& file, BoardLockTries& tries) override {
    const BoardLockFound found = next_.TryBoardLock(file, tries);
    if (found == BoardLockFound::kHeldByAnotherRun && other_) {
      waited_ = true;
      other_->End();
    }
    return found;
  }
  bool waited() const { return waited_; }

 private:
  std::optional<OtherRun> other_;
  bool waited_ = false;
};

// Both runs go on, one after the other: this one opens the file the other
// made and waits for its lock.
TEST_F(DirectoryLockTest, TakesALockFileAnotherRunMadeMeanwhileOnceItIsFree) {
  LockFileMadeMeanwhile racing;
  LockResult taken = Lock(10s, racing);
  EXPECT_TRUE(racing.waited());
  EXPECT_EQ(taken.outcome, LockOutcome::kHeld);
  EXPECT_TRUE(taken.lock.held());
}

// Where the file system keeps no flock, a record lock keeps the runs apart:
// one is taken, and another's is waited for.
TEST_F(DirectoryLockTest, WithoutFlockTakesARecordLock) {
  WithoutFlock sys;
  {
    LockResult taken = Lock(0ms, sys);
    ASSERT_EQ(taken.outcome, LockOutcome::kHeld);
    EXPECT_FALSE(AnotherProcessCouldLockRecords());
    taken.lock = BoardLock();
    EXPECT_TRUE(AnotherProcessCouldLockRecords());
  }
  OtherProcessRecordLock other;
  EXPECT_EQ(Lock(200ms, sys).outcome, LockOutcome::kHeldTooLong);
}

// Once a look has found no flock, every later look at that lock file takes
// the record lock alone.
TEST_F(DirectoryLockTest, WithoutFlockTheLaterLooksTryNoFlock) {
  WithoutFlock sys;
  OtherProcessRecordLock other;
  EXPECT_EQ(Lock(100ms, sys).outcome, LockOutcome::kHeldTooLong);
  EXPECT_EQ(sys.FlockTries(), 1);
}

// --check's look at the lock file, which --strict makes while its run holds
// the lock, leaves a record lock held: the look opens the file nowhere, as
// closing any opening of it would give up every record lock the process has
// on it.
TEST_F(DirectoryLockTest, TheLookAtTheLockFileKeepsARecordLockHeld) {
  WithoutFlock sys;
  LockResult taken = Lock(0ms, sys);
  ASSERT_EQ(taken.outcome, LockOutcome::kHeld);
  EXPECT_EQ(LockFileFailure(sys, kLockFile), std::nullopt);
  EXPECT_FALSE(AnotherProcessCouldLockRecords());
}

// Where no lock works at all, the run goes on and says so.
TEST_F(DirectoryLockTest, WithoutAnyLockGoesOnAndSaysSo) {
  WithoutFlock sys(/*noRecords=*/true);
  LockResult unheld = Lock(10s, sys);
  EXPECT_EQ(unheld.outcome, LockOutcome::kNotKeptHere);
  EXPECT_FALSE(unheld.lock.held());
  EXPECT_EQ(unheld.words, "runs in " + dir_.path() + " are not kept apart: its file system keeps no locks");
}

// A run that is to make no lock file takes none where the board has none,
// and makes none.
TEST_F(DirectoryLockTest, WithoutALockFileToMakeTakesNone) {
  LockResult none = LockCurrentDirectory(RealSystemCalls(), kLockFile, {0ms, Never}, MissingLockFile::kLeave);
  EXPECT_EQ(none.outcome, LockOutcome::kNoLockFile);
  EXPECT_FALSE(none.lock.held());
  EXPECT_FALSE(testing::FileExists(kLockFile));
}

// Only its write bits, for those who may write the directory: no one else
// can open it, so no one else can take a lock on it.
struct ModeCase {
  const char* what;
  mode_t directory;
  mode_t lockFile;
  friend std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.what; }
};

class LockFileMode : public DirectoryLockTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LockFileMode, OnlyTheDirectorysWritersMayOpenIt) {
  ASSERT_EQ(chmod(".", GetParam().directory), 0);
  mode_t mask = umask(077);
  LockResult taken = Lock(0ms);
  umask(mask);
  ASSERT_EQ(taken.outcome, LockOutcome::kHeld);
  taken.lock = BoardLock();
  struct stat st {};
  ASSERT_EQ(lstat(kLockFile, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, GetParam().lockFile);
  // Made once: a later run takes the file as it is.
  ASSERT_EQ(chmod(kLockFile, 0600), 0);
  EXPECT_EQ(Lock(0ms).outcome, LockOutcome::kHeld);
  ASSERT_EQ(lstat(kLockFile, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockFileMode,
                         ::testing::Values(ModeCase{"OwnersDirectory", 0755, 0200},
                                           ModeCase{"GroupMayWrite", 0775, 0220},
                                           ModeCase{"EveryoneMayWrite", 01777, 0222}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DirectoryLockTest, LockFileThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(mkfifo(kLockFile, 0666), 0);
  try {
    Lock(0ms);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, kDosAccessDenied);
    EXPECT_EQ(e.failure().reason, "not a regular file");
  }
}

// Who the run is, as the look at the lock file asks: root or not, and
// whether a file is its own.
class Identity final : public testing::ForwardingSystemCalls {
 public:
  Identity(bool root, bool own) : root_(root), own_(own) {}
  bool RunsAsRoot() override { return root_; }
  bool IsOwnFile(const FileStatus&) override { return own_; }

 private:
  bool root_;
  bool own_;
};

// The run opens no link at the lock file but, where it stays root, one of
// root's own, which a planted link of another user's is not: the look says
// the same.
struct LinkCase {
  const char* what;
  bool root;
  bool ownLink;
  bool refused;
  friend std::ostream& operator<<(std::ostream& os, const LinkCase& c) { return os << c.what; }
};

class LockFileLink : public DirectoryLockTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LockFileLink, IsFollowedOnlyWhereTheRunStaysRootAndTheLinkIsItsOwn) {
  const LinkCase& c = GetParam();
  int target = open("target", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(target, 0);
  close(target);
  ASSERT_EQ(symlink("target", kLockFile), 0);
  Identity sys(c.root, c.ownLink);
  std::optional<FileFailure> failure = LockFileFailure(sys, kLockFile);
  EXPECT_EQ(failure.has_value(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockFileLink,
                         ::testing::Values(LinkCase{"RootsOwn", true, true, false},
                                           LinkCase{"AnotherUsersWhereTheRunStaysRoot", true, false, true},
                                           LinkCase{"OwnWhereTheRunIsNotRoot", false, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The open itself goes through no link: one planted at the lock file, even
// to a file the run may write, is refused as a link, and nothing is locked
// through it.
TEST_F(DirectoryLockTest, TheOpenGoesThroughNoLink) {
  int target = open("target", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(target, 0);
  close(target);
  ASSERT_EQ(symlink("target", kLockFile), 0);
  try {
    Lock(0ms);
    ADD_FAILURE() << "locked through the link";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().op, FileOp::kLock);
    EXPECT_EQ(e.failure().why.kind, FailureKind::kLinkNotFollowed);
    EXPECT_EQ(e.failure().why.code, ELOOP);
  }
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
