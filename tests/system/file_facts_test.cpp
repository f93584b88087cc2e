// The facts about files that the floors above the system ask for: what
// stands at a path, an open file's size and the bytes at an offset, and
// writes handed over whole.
#include "system/file_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
  File file = OpenToLook(sys, "members.log");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(LookAtOpen(sys, file).kind, PathKind::kRegular);
  EXPECT_EQ(LookAtOpen(sys, file).size, 10u);
  struct Case {
    std::uint64_t offset;
    std::size_t size;
    const char* bytes;
  };
  for (const Case& c : {Case{0, 4, "0123"}, Case{3, 4, "3456"}, Case{8, 4, "89"}, Case{20, 4, ""}}) {
    EXPECT_EQ(ReadAt(sys, file, c.offset, c.size), c.bytes) << c.offset;
  }
  EXPECT_FALSE(MoveTo(sys, file, 6));
  EXPECT_EQ(ReadingPoint(sys, file), std::optional<std::uint64_t>(6));
  char bytes[8];
  std::size_t got = 0;
  EXPECT_FALSE(ReadFully(sys, file, bytes, sizeof bytes, got));
  EXPECT_EQ(std::string(bytes, got), "6789");
  EXPECT_FALSE(sys.Close(file));
  EXPECT_FALSE(file.IsOpen());
}

// A file that takes at most four bytes a write, and nothing once it holds
// `room` bytes: a disk that fills up.
class FillingFile final : public testing::ForwardingSystemCalls {
 public:
  explicit FillingFile(std::size_t room, SystemFailure fails = {}) : room_(room), fails_(std::move(fails)) {}
  SystemFailure Write(const File&, const void* from, std::size_t count, std::size_t& put) override {
    ++writes;
    if (fails_) return fails_;
    put = std::min({count, std::size_t{4}, room_ - stored.size()});
    stored.append(static_cast<const char*>(from), put);
    return {};
  }
  std::string stored;
  int writes = 0;

 private:
  std::size_t room_;
  SystemFailure fails_;
};

// Every byte is handed over, in as many writes as the file takes; a write
// that takes nothing is a full disk, and a failing write's failure is told
// as it is.
TEST(FileFacts, WriteFullyWritesUntilAllIsTakenAndAFullDiskIsNoRoom) {
  struct Case {
    std::size_t room;
    SystemFailure fails;
    FailureKind told;
    const char* stored;
    int writes;
  };
  for (const Case& c :
       {Case{100, {}, FailureKind::kNone, "0123456789", 3}, Case{6, {}, FailureKind::kNoRoom, "012345", 3},
        Case{100, SystemFailure::InputOutput(), FailureKind::kInputOutput, "", 1}}) {
    SCOPED_TRACE(c.room);
    FillingFile sys(c.room, c.fails);
    const SystemFailure failure = WriteFully(sys, File(), "0123456789", 10);
    EXPECT_TRUE(failure.Is(c.told));
    EXPECT_EQ(sys.stored, c.stored);
    EXPECT_EQ(sys.writes, c.writes);
  }
}

}  // namespace
}  // namespace quilltop
