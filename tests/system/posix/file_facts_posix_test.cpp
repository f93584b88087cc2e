// The facts about files that only POSIX has: devices and FIFOs, hard links,
// a path through a file, a FIFO opened without waiting, a scratch file
// without a name, and symbolic links followed by hand.
#include "system/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/forwarding_system_calls.h"
#include "support/program_run.h"
#include "system/posix/file_posix.h"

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
// one opened to read opens without a writer; SystemCalls::LetWait lets its reads
// wait for a writer's bytes, as any pipe's do.
TEST(FileFactsPosix, AFifoOpensWithoutWaiting) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  SystemFailure failure;
  EXPECT_FALSE(OpenWithoutWaiting(sys, "pipe", OpenFor::kWrite, failure).IsOpen());
  EXPECT_TRUE(failure.IsFifoWithNoReader());
  File file = OpenWithoutWaiting(sys, "pipe", OpenFor::kRead, failure);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_FALSE(failure);
  const int fd = DescriptorOf(file);
  EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(sys.LetWait(file));
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(sys.Close(file));
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// Linux makes a scratch file with no name in the directory: it is read and
// written as any file, nothing stands in the directory for it, and it is
// no program's that the run starts.
TEST(FileFactsPosix, AScratchFileHasNoName) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  File scratch = OpenUnnamedScratch(sys, ".");
  ASSERT_TRUE(scratch.IsOpen());
  EXPECT_TRUE(std::filesystem::is_empty("."));
  EXPECT_FALSE(WriteFully(sys, scratch, "Ann Lee", 7));
  EXPECT_EQ(ReadAt(sys, scratch, 0, 16), "Ann Lee");
  EXPECT_NE(::fcntl(DescriptorOf(scratch), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_FALSE(OpenUnnamedScratch(sys, "missing").IsOpen());
}

// A system that makes no file without a name gives no scratch file.
TEST(FileFactsPosix, NoScratchFileWhereTheSystemMakesNone) {
  struct WithoutUnnamed final : testing::ForwardingSystemCalls {
    SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
      if (purpose == OpenFor::kUnnamedScratchIn) return SystemFailure::Of(FailureKind::kNotSupported);
      return next_.Open(path, purpose, made, file);
    }
  } sys;
  CurrentTempDir dir;
  EXPECT_FALSE(OpenUnnamedScratch(sys, ".").IsOpen());
}

// A link is followed from its own directory, link after link, to what a
// create would open; a loop has no end, and gives none.
TEST(FileFactsPosix, FollowLinksReplacesEachLinkByItsTarget) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  std::filesystem::create_directory("pages");
  ASSERT_EQ(::symlink("NEWMEM.ANS", "pages/link.ans"), 0);
  ASSERT_EQ(::symlink("pages/link.ans", "first.ans"), 0);
  ASSERT_EQ(::symlink("loop.b", "loop.a"), 0);
  ASSERT_EQ(::symlink("loop.a", "loop.b"), 0);
  struct Case {
    const char* path;
    const char* followed;
  };
  for (const Case& c : {Case{"first.ans", "pages/NEWMEM.ANS"}, Case{"pages/link.ans", "pages/NEWMEM.ANS"},
                        Case{"plain.ans", "plain.ans"}, Case{"loop.a", ""}}) {
    EXPECT_EQ(FollowLinks(sys, c.path), c.followed) << c.path;
  }
  // A chain one link shorter than the limit of hops is followed to its end.
  std::string chain = "NEWMEM.ANS";
  for (int hop = 1; hop < kMaxLinkHops; ++hop) {
    const std::string link = "chain" + std::to_string(hop);
    ASSERT_EQ(::symlink(chain.c_str(), link.c_str()), 0);
    chain = link;
  }
  EXPECT_EQ(FollowLinks(sys, chain), "NEWMEM.ANS");
}

// A link that cannot be read gives no path, and the rules for root's
// reason where they refused to read it.
TEST(FileFactsPosix, ALinkThatCannotBeReadIsNotFollowed) {
  struct RefusingLinks final : testing::ForwardingSystemCalls {
    SystemFailure ReadLink(const std::string&, std::string&) override { return failure; }
    SystemFailure failure;
  } sys;
  CurrentTempDir dir;
  ASSERT_EQ(::symlink("NEWMEM.ANS", "link.ans"), 0);
  struct Case {
    SystemFailure failure;
    const char* reason;
  };
  const char* links = "root follows only its own links";
  for (const Case& c : {Case{SystemFailure::Refused(links), links}, Case{SystemFailure::InputOutput(), "kept"}}) {
    sys.failure = c.failure;
    std::string reason = "kept";
    EXPECT_EQ(FollowLinks(sys, "link.ans", &reason), "");
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
}  // namespace quilltop
