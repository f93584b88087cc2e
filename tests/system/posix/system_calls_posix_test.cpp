// The POSIX side of the seam in its own terms: the names of an open
// directory never followed as links, the standard streams borrowed, a
// close that always closes, and opens that no program the run starts
// inherits.
#include "system/system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "system/file_status.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using testing::CurrentTempDir;
using testing::WriteFile;

// Whether the descriptor is open in this process.
bool IsOpenHere(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(SystemCallsPosix, AnOpenDirectorysNamesAreNeverFollowedAsLinks) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  WriteFile("NEWMEM.ANS", "page");
  ASSERT_EQ(::symlink("NEWMEM.ANS", "link.ans"), 0);
  File here;
  ASSERT_FALSE(sys.OpenDirectoryToWrite(".", here));
  struct Case {
    OpenFor purpose;
    FileMode made;
  };
  for (const Case& c : {Case{OpenFor::kRead, 0}, Case{OpenFor::kWriteExisting, 0}, Case{OpenFor::kWrite, 0666}}) {
    File file;
    const SystemFailure failure = sys.OpenIn(here, "link.ans", c.purpose, c.made, file);
    EXPECT_TRUE(failure.Is(FailureKind::kLinkNotFollowed)) << static_cast<int>(c.purpose);
    EXPECT_FALSE(file.IsOpen());
  }
  FileStatus st;
  ASSERT_FALSE(sys.StatusIn(here, "link.ans", st));
  EXPECT_TRUE(IsLink(st));
  std::string target;
  ASSERT_FALSE(sys.ReadLinkIn(here, "link.ans", target));
  EXPECT_EQ(target, "NEWMEM.ANS");
  File page;
  EXPECT_FALSE(sys.OpenIn(here, "NEWMEM.ANS", OpenFor::kRead, 0, page));
  EXPECT_EQ(ReadAt(sys, page, 0, 16), "page");
}

// What the side opens and closes is its own; what another keeps open, a
// standard stream among them, is only let go of.
TEST(SystemCallsPosix, ACloseClosesWhatTheSideOpenedAndLetsGoOfABorrowedFile) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  WriteFile("members.log", "Ann Lee\r\n");
  File file;
  ASSERT_FALSE(sys.Open("members.log", OpenFor::kRead, 0, file));
  const int fd = DescriptorOf(file);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_FALSE(sys.Close(file));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(IsOpenHere(fd));
  EXPECT_TRUE(sys.Close(file).Is(FailureKind::kBadHandle));

  struct Case {
    StandardStream stream;
    int fd;
  };
  for (const Case& c : {Case{StandardStream::kInput, STDIN_FILENO}, Case{StandardStream::kOutput, STDOUT_FILENO},
                        Case{StandardStream::kError, STDERR_FILENO}}) {
    EXPECT_EQ(DescriptorOf(sys.Standard(c.stream)), c.fd);
    const bool wasOpen = IsOpenHere(c.fd);
    File stream = sys.Standard(c.stream).Borrow();
    EXPECT_FALSE(sys.Close(stream));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(IsOpenHere(c.fd), wasOpen) << c.fd;
    EXPECT_TRUE(sys.Standard(c.stream).IsOpen());
  }
  // A File that goes closes its descriptor.
  int gone = -1;
  {
    File scoped;
    ASSERT_FALSE(sys.Open("members.log", OpenFor::kRead, 0, scoped));
    gone = DescriptorOf(scoped);
    EXPECT_TRUE(IsOpenHere(gone));
  }
  EXPECT_FALSE(IsOpenHere(gone));
}

// A failing close has closed the descriptor all the same: it is not tried
// again on a number that another file may have taken.
TEST(SystemCallsPosix, AFailingCloseHasClosed) {
  SystemCalls& sys = RealSystemCalls();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  File stale = OwnedDescriptor(ends[0]);
  ASSERT_EQ(::close(ends[0]), 0);  // behind the File's back: its close fails
  const SystemFailure failure = sys.Close(stale);
  EXPECT_TRUE(failure.Is(FailureKind::kBadHandle));
  EXPECT_FALSE(stale.IsOpen());
}

}  // namespace
}  // namespace quilltop
