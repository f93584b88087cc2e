// Opening and creating files on a real directory tree: which file a name
// finds, and the DOS error number of each failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/text_file.h"
#include "support/program_run.h"
#include "system/dos_error.h"
#include "system/dos_name.h"
#include "system/posix/file_posix.h"
#include "system/system_calls.h"

namespace quilltop {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "MEMBERS.LOG", "upper");
    WriteFile(dir_ / "Members.log", "mixed");
    WriteFile(dir_ / "members.log", "lower");
    ASSERT_EQ(::mkdir((dir_ / "Sub").c_str(), 0755), 0);
    WriteFile(dir_ / "Sub/Ans.dat", "working");
    WriteFile(dir_ / "plain.txt", "plain");
    WriteFile(dir_ / "\x81.txt", "u-umlaut");  // code page 437 lower-case u umlaut
  }

  // Opens for reading; the DOS number (0 when it opened) and the path used.
  std::pair<int, std::string> Read(const std::string& name) {
    FileFailure result;
    File file = OpenForReading(RealSystemCalls(), dir_ / name, FileRole::kMemberLog, FileKind::kAny, result);
    EXPECT_EQ(file.IsOpen(), result.code == 0) << name;
    return {result.code, Relative(result.path)};
  }

  std::pair<int, std::string> Create(const std::string& name) {
    FileFailure result;
    File file = CreateForWriting(RealSystemCalls(), dir_ / name, FileRole::kBulletin, FileKind::kAny, result);
    EXPECT_EQ(file.IsOpen(), result.code == 0) << name;
    return {result.code, Relative(result.path)};
  }

  std::string Relative(const std::string& path) const {
    std::string prefix = dir_.path() + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : "outside: " + path;
  }

  TempDir dir_;
};

struct NameCase {
  const char* asked;
  int code;
  const char* used;  // relative to the test directory
};

TEST_F(FileNamesTest, ReadingFindsTheFileAsDosWouldOrSaysWhyNot) {
  const NameCase cases[] = {
      {"members.log", 0, "members.log"},  // exact matches first
      {"MEMBERS.LOG", 0, "MEMBERS.LOG"},
      {"mEMBERS.LOG", 0, "MEMBERS.LOG"},  // else the first in byte order
      {"SUB/ANS.DAT", 0, "Sub/Ans.dat"},  // every component
      {"./sub/../SUB//ans.DAT", 0, "./Sub/../Sub//Ans.dat"},
      {"\x9A.TXT", kDosFileNotFound, "\x9A.TXT"},  // code page 437 letters keep their case
      {"\x81.TXT", 0, "\x81.txt"},
      {"missing.txt", kDosFileNotFound, "missing.txt"},
      {"sub/missing.txt", kDosFileNotFound, "Sub/missing.txt"},
      {"nodir/ans.dat", kDosPathNotFound, "nodir/ans.dat"},
      {"PLAIN.TXT/ans.dat", kDosPathNotFound, "plain.txt/ans.dat"},
      {"SUB", kDosAccessDenied, "Sub"},  // a directory is no file to read
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Read(c.asked), std::make_pair(c.code, std::string(c.used))) << c.asked;
  }
  FileFailure result;
  File file = OpenForReading(RealSystemCalls(), dir_ / "mEMBERS.LOG", FileRole::kMemberLog, FileKind::kAny, result);
  char buf[16] = {};
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(::read(DescriptorOf(file), buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "upper");
}

TEST_F(FileNamesTest, CreatingUsesAnExistingFileOrTheNameAsGiven) {
  const NameCase cases[] = {
      {"SUB/ANS.DAT", 0, "Sub/Ans.dat"},
      {"sub/New.Txt", 0, "Sub/New.Txt"},
      {"nodir/new.txt", kDosPathNotFound, "nodir/new.txt"},
      {"plain.txt/new.txt", kDosPathNotFound, "plain.txt/new.txt"},
      {"sub", kDosAccessDenied, "Sub"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Create(c.asked), std::make_pair(c.code, std::string(c.used))) << c.asked;
  }
  EXPECT_EQ(ReadFile(dir_ / "Sub/Ans.dat"), "");  // truncated, no second file beside it
  EXPECT_FALSE(testing::FileExists(dir_ / "Sub/ANS.DAT"));
}

// A bulletin made anew keeps the case the configuration wrote it in; one
// that exists under another case is the one replaced.
TEST_F(FileNamesTest, NewNamesKeepTheirWrittenCase) {
  struct Case {
    const char* written;
    const char* made;  // relative to the test directory
  };
  const Case cases[] = {
      {"sub/newmem.ans", "Sub/newmem.ans"},  // the directory as found, the new name as written
      {"Sub/NewMem.Ans", "Sub/NewMem.Ans"},  // in whatever case it is written
      {"sub/ans.dat", "Sub/Ans.dat"},        // an existing file keeps its own name
      {"members.log", "MEMBERS.LOG"},        // as the upper-cased name finds it
      {"nodir/new.txt", "NODIR/new.txt"},    // a missing directory stays missing
  };
  for (const Case& c : cases) {
    std::string written = dir_ / c.written;
    std::string upper = written;
    for (std::size_t i = dir_.path().size(); i < upper.size(); ++i) {
      if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    }
    EXPECT_EQ(Relative(ResolveNewName(RealSystemCalls(), upper, written)), c.made) << c.written;
  }
}

// A Quilltop.cfg that is a FIFO opens at once, with no writer yet, and its
// reads then wait for a writer's bytes: a read that did not wait would find
// none yet and fail.
TEST(FifoTest, OpensAtOnceAndItsReadsWait) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0600), 0);
  FileFailure result;
  File file = OpenForReading(RealSystemCalls(), dir / "PIPE", FileRole::kConfig, FileKind::kAny, result);
  ASSERT_TRUE(file.IsOpen()) << result.code;
  EXPECT_EQ(::fcntl(DescriptorOf(file), F_GETFL) & O_NONBLOCK, 0);
}

// Borrowed: the system keeps them open when the files given go.
TEST(EmptyFileNameTest, IsTheStandardInputOrOutput) {
  const bool inputOpen = ::fcntl(STDIN_FILENO, F_GETFD) >= 0;
  const bool outputOpen = ::fcntl(STDOUT_FILENO, F_GETFD) >= 0;
  FileFailure result;
  {
    File input = OpenForReading(RealSystemCalls(), "", FileRole::kMemberLog, FileKind::kAny, result);
    EXPECT_EQ(DescriptorOf(input), STDIN_FILENO);
    EXPECT_TRUE(input.IsBorrowed());
    result.path = "x";
    File output = CreateForWriting(RealSystemCalls(), "", FileRole::kBulletin, FileKind::kAny, result);
    EXPECT_EQ(DescriptorOf(output), STDOUT_FILENO);
    EXPECT_TRUE(output.IsBorrowed());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.path, "");
  }
  EXPECT_EQ(::fcntl(STDIN_FILENO, F_GETFD) >= 0, inputOpen);
  EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFD) >= 0, outputOpen);
}

// A directory that cannot be listed: its entries are asked for exactly as
// written. Root lists every directory, so the lookup runs as "nobody" then.
TEST(UnlistableDirectoryTest, IsTakenAsWritten) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0755), 0);
  WriteFile(dir / "locked/Inner.txt", "inner");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0311), 0);  // search, but no listing

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    std::string answer = ResolveDosName(RealSystemCalls(), dir / "locked/INNER.TXT") + "\n" +
                         ResolveDosName(RealSystemCalls(), dir / "LOCKED/Inner.txt");
    ssize_t written = ::write(pipeFds[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 4);
  }
  ::close(pipeFds[1]);
  std::string answer;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(answer, dir / "locked/INNER.TXT" + "\n" + dir / "locked/Inner.txt");
}

struct ErrnoCase {
  int err;
  FileOp op;
  int dos;
};

TEST(DosErrorTest, SystemErrorsBecomeTheirDosNumbers) {
  const ErrnoCase cases[] = {
      {ENOENT, FileOp::kOpen, 2},
      {ENOTDIR, FileOp::kOpen, 3},
      {EMFILE, FileOp::kOpen, 4},
      {ENFILE, FileOp::kCreate, 4},
      {EACCES, FileOp::kOpen, 5},
      {EISDIR, FileOp::kCreate, 5},
      {EROFS, FileOp::kCreate, 5},
      {ENOSPC, FileOp::kWrite, 101},
      {EDQUOT, FileOp::kWrite, 101},
      {EFBIG, FileOp::kWrite, 101},
      {ENOSPC, FileOp::kClose, 101},
      // Where the operation's own fault is another number (100 for a read
      // or seek, 101 for a write, 5 for an open or close), the errno's row
      // is what gives the number.
      {ENAMETOOLONG, FileOp::kOpen, 3},
      {ELOOP, FileOp::kOpen, 3},
      {EACCES, FileOp::kRead, 5},
      {EPERM, FileOp::kWrite, 5},
      {EISDIR, FileOp::kRead, 5},
      {EROFS, FileOp::kWrite, 5},
      {ETXTBSY, FileOp::kWrite, 5},
      {EBUSY, FileOp::kWrite, 5},
      {EEXIST, FileOp::kWrite, 5},
      {ENOMEM, FileOp::kOpen, 8},
      {EINVAL, FileOp::kSeek, 12},
      {ENODEV, FileOp::kOpen, 15},
      {EFBIG, FileOp::kClose, 101},
      {EDQUOT, FileOp::kClose, 101},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(DosErrorOf(FailureOfErrno(c.err), c.op), c.dos) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace quilltop
