// The facts about files that the floors above the system ask for: what
// stands at a path, an open file's size and the bytes at an offset, and the
// failures, which carry the rules for root's reason only where they refused.
#include "system/file_facts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "support/forwarding_system_calls.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::CurrentTempDir;
using testing::WriteFile;

TEST(FileFacts, LookAtTellsWhatStandsAtAPath) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  WriteFile("page.ans", "12345");
  std::filesystem::create_directory("pages");
  struct Case {
    const char* path;
    PathKind kind;
    bool notFound;
  };
  for (const Case& c : {Case{"page.ans", PathKind::kRegular, false}, Case{"pages", PathKind::kDirectory, false},
                        Case{"missing.ans", PathKind::kMissing, true}}) {
    SCOPED_TRACE(c.path);
    const PathFacts facts = LookAt(sys, c.path);
    EXPECT_EQ(facts.kind, c.kind);
    EXPECT_EQ(facts.Exists(), c.kind != PathKind::kMissing);
    EXPECT_EQ(static_cast<bool>(facts.failure), c.kind == PathKind::kMissing);
    EXPECT_EQ(facts.failure.IsNotFound(), c.notFound);
  }
  const PathFacts page = LookAt(sys, "page.ans");
  EXPECT_EQ(page.size, 5u);
  EXPECT_EQ(page.names, 1u);
  WriteFile("other.ans", "12345");
  EXPECT_EQ(LookAt(sys, "page.ans").identity, page.identity);
  EXPECT_NE(LookAt(sys, "other.ans").identity, page.identity);
}

TEST(FileFacts, AnOpenFileIsReadAtAnOffsetAndMovedIn) {
  CurrentTempDir dir;
  SystemCalls& sys = RealSystemCalls();
  WriteFile("members.log", "0123456789");
  int fd = OpenToLook(sys, "members.log");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(LookAtOpen(sys, fd).kind, PathKind::kRegular);
  EXPECT_EQ(LookAtOpen(sys, fd).size, 10u);
  struct Case {
    std::uint64_t offset;
    std::size_t size;
    const char* bytes;
  };
  for (const Case& c : {Case{0, 4, "0123"}, Case{3, 4, "3456"}, Case{8, 4, "89"}, Case{20, 4, ""}}) {
    EXPECT_EQ(ReadAt(sys, fd, c.offset, c.size), c.bytes) << c.offset;
  }
  EXPECT_FALSE(MoveTo(sys, fd, 6));
  EXPECT_EQ(ReadingPoint(sys, fd), std::optional<std::uint64_t>(6));
  char bytes[8];
  std::size_t got = 0;
  EXPECT_FALSE(ReadFully(sys, fd, bytes, sizeof bytes, got));
  EXPECT_EQ(std::string(bytes, got), "6789");
  EXPECT_FALSE(CloseFile(sys, fd));
}

// A system whose opens fail one after another as `opens` says: each with
// its number and the reason the rules for root gave for it, if any.
struct FailedOpen {
  int number;
  const char* reason;
};
class FailingOpens final : public testing::ForwardingSystemCalls {
 public:
  explicit FailingOpens(std::vector<FailedOpen> opens) : opens_(std::move(opens)) {}
  int Open(const char*, int, FileMode, std::string* refusal) override {
    const FailedOpen& open = opens_.at(opened_++);
    if (refusal != nullptr && *open.reason != '\0') *refusal = open.reason;
    errno = open.number;
    return -1;
  }

 private:
  std::vector<FailedOpen> opens_;
  std::size_t opened_ = 0;
};

// The reason goes with access denied alone, and with the failure of the
// call that gave it: one given with an earlier call is told of no later
// failure.
TEST(FileFacts, AFailureCarriesTheRulesReasonOnlyWhereAccessIsDenied) {
  struct Case {
    std::vector<FailedOpen> opens;  // the last one is the failure told of
    FileOp op;
    int code;
    const char* reason;
  };
  const char* links = "root follows only its own links";
  const char* directory = "root writes no file in /srv/bbs, which every user may write";
  for (const Case& c :
       {Case{{{EACCES, links}}, FileOp::kOpen, 5, links}, Case{{{EACCES, directory}}, FileOp::kCreate, 5, directory},
        Case{{{ENOENT, links}}, FileOp::kOpen, 2, ""}, Case{{{EACCES, links}, {ENOENT, ""}}, FileOp::kCreate, 3, ""},
        Case{{{EACCES, links}, {EACCES, ""}}, FileOp::kOpen, 5, ""}}) {
    FailingOpens sys(c.opens);
    SystemFailure why;
    for (std::size_t i = 0; i < c.opens.size(); ++i) why = TryOpenToWrite(sys, "NEWMEM.ANS");
    const FileFailure failure = Failure(why, FileRole::kBulletin, c.op, "NEWMEM.ANS");
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(failure.sysErrno, c.opens.back().number);
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(failure.path, "NEWMEM.ANS");
  }
}

}  // namespace
}  // namespace quilltop
