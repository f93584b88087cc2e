// The facts about files that only POSIX has: devices and FIFOs, hard links,
// a path through a file, and a FIFO opened without waiting.
#include "system/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::CurrentTempDir;
using testing::WriteFile;

TEST(FileFactsPosix, DevicesFifosAndLinksAreToldApart) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  WriteFile("members.log", "Ann Lee\r\n");
  ASSERT_EQ(::link("members.log", "second.log"), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  EXPECT_EQ(LookAt(sys, "/dev/null").kind, PathKind::kDevice);
  EXPECT_EQ(LookAt(sys, "pipe").kind, PathKind::kOther);
  const PathFacts log = LookAt(sys, "members.log");
  EXPECT_EQ(log.names, 2u);
  EXPECT_EQ(LookAt(sys, "second.log").identity, log.identity);
  const PathFacts through = LookAt(sys, "members.log/x");
  EXPECT_FALSE(through.Exists());
  EXPECT_TRUE(through.failure.IsNotADirectory());
  EXPECT_FALSE(through.failure.IsNotFound());
}

// A FIFO that no one reads fails at once, as no one at the other end, and
// one opened to read opens without a writer; BlockFromNowOn lets its reads
// wait for a writer's bytes, as any pipe's do.
TEST(FileFactsPosix, AFifoOpensWithoutWaiting) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  SystemFailure failure;
  EXPECT_LT(OpenWithoutWaiting(sys, "pipe", OpenFor::kWrite, failure), 0);
  EXPECT_TRUE(failure.IsFifoWithNoReader());
  int fd = OpenWithoutWaiting(sys, "pipe", OpenFor::kRead, failure);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(failure);
  EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(BlockFromNowOn(sys, fd));
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(CloseFile(sys, fd));
}

}  // namespace
}  // namespace quilltop
