// The collect and render skeleton under a file system that watches or
// fails its calls: a working file gets one whole line per write, and a
// reversal that fails part way ends the stage with the reader's status,
// keeping the lines read so far and the earlier bulletin.

#include "bulletin/stages.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format_fixture.h"
#include "support/forwarding_system_calls.h"
#include "support/program_run.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The real file system, keeping every write to a file whose name ends in
// `watched`, and failing the `failRead`th read (from 1; 0: none) as a fault
// of the device. A file is known by its identity, which no other file open
// meanwhile has.
class WatchingFileSystem final : public testing::ForwardingSystemCalls {
 public:
  std::string watched;
  int failRead = 0;
  std::vector<std::string> writes;

  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    SystemFailure failure = next_.Open(path, purpose, made, file);
    if (!failure && path.size() >= watched.size() && path.ends_with(watched)) {
      watchedFiles_.push_back(LookAtOpen(next_, file).identity);
    }
    return failure;
  }
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    if (++reads_ == failRead) return SystemFailure::InputOutput();
    return next_.Read(file, into, count, got);
  }
  SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) override {
    if (std::ranges::find(watchedFiles_, LookAtOpen(next_, file).identity) != watchedFiles_.end()) {
      writes.emplace_back(static_cast<const char*>(from), count);
    }
    return next_.Write(file, from, count, put);
  }

 private:
  std::vector<FileIdentity> watchedFiles_;
  int reads_ = 0;
};

class StagesTest : public ::testing::Test {
 protected:
  testing::CurrentTempDir dir_;
  WatchingFileSystem fs_;
  // Each chunk read on its own, so that a read's number tells its chunk.
  BackwardReader reader_{fs_, 0};
};

TEST_F(StagesTest, WorkingFileGetsOneWholeLinePerStep) {
  std::string log;
  for (int i = 1; i <= 5; ++i) log += Block({"Member " + std::to_string(i), "01/0" + std::to_string(i) + "/93", "$5"});
  WriteFile("MEMBERS.LOG", log);
  RunConfig config;
  config.logPath = "MEMBERS.LOG";
  config.Bulletin(kAnsiFormat).path = "NEWMEM.ANS";
  config.listingMode = "DATE";
  RunContext run{config, fs_, reader_};
  fs_.watched = "Ans.dat";

  ASSERT_EQ(CollectStage(run, kAnsiFormat, ListingMode::kDate), std::nullopt);

  // Five members, two to a line: three steps, each handed to the system
  // whole at once, so the file on disk never lacks a line already made.
  std::vector<std::string> lines = Lines(ReadFile("Ans.dat"));
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(fs_.writes.size(), 3u);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(fs_.writes[i], lines[i] + "\r\n");
}

TEST_F(StagesTest, ReversalFailingPartWayEndsTheStageAndKeepsTheEarlierBulletin) {
  // 60 RIP working lines of 29 bytes and CR LF: 1860 bytes, read back in
  // chunks of 1024, the last chunk holding bytes 836 to 1859.
  std::vector<std::string> working;
  for (int i = 1; i <= 60; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    working.push_back(Pad("Member " + n, 17) + Spaces(4) + "01/01/93");
  }
  std::string workingBytes;
  for (const std::string& line : working) workingBytes += line + "\r\n";
  WriteFile("Rip.dat", workingBytes);
  WriteFile("NEWMEM.RIP", "an earlier scene\r\n");
  RunConfig config;
  config.Bulletin(kRipFormat).path = "NEWMEM.RIP";
  config.listingMode = "DATE";
  RunContext run{config, fs_, reader_};
  fs_.failRead = 2;  // the second chunk

  try {
    RenderStage(run, kRipFormat, ListingMode::kDate);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, kDosDiskRead);
    EXPECT_EQ(e.failure().code, reader_.ReaderStatus());
    EXPECT_EQ(e.failure().role, FileRole::kReversal);
  }

  // The lines returned before the failure: the empty one for the last
  // CR LF, then lines 60 down to 28, each with the LF before it in the
  // chunk; line 28 comes back as the CR before that LF fails to load.
  std::string regs = "\r\n";
  for (int i = 59; i >= 27; --i) regs += working[static_cast<std::size_t>(i)] + "\r\n";
  EXPECT_EQ(ReadFile("Regs.dat"), regs);
  EXPECT_EQ(ReadFile("NEWMEM.RIP"), "an earlier scene\r\n");
  EXPECT_EQ(testing::DotFiles(dir_.path()), std::vector<std::string>{});
}

// ---- a working file that cannot be read back -------------------------------

enum class ReversalFault { kOpen, kSize, kBuffer };

// The real system, with the reversal's open, its look at the file's size or
// its buffer failing.
class ReversalFails final : public testing::ForwardingSystemCalls {
 public:
  ReversalFails(ReversalFault fault, FailureKind failure) : fault_(fault), failure_(failure) {}

  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    // The reader opens its working file to read, as the platform opens any
    // file to read; the stage's other opens of it write.
    bool reversal = path.ends_with("Rip.dat") && purpose == OpenFor::kRead;
    if (reversal && fault_ == ReversalFault::kOpen) return Fail();
    SystemFailure failure = next_.Open(path, purpose, made, file);
    if (reversal && !failure) reversal_ = LookAtOpen(next_, file).identity;
    return failure;
  }
  SystemFailure OpenFileStatus(const File& file, FileStatus& st) override {
    // The reader's own look at the size, after the open's.
    if (fault_ == ReversalFault::kSize && LookAtOpen(next_, file).identity == reversal_ && ++reversalStats_ == 2) {
      return Fail();
    }
    return next_.OpenFileStatus(file, st);
  }
  void* Allocate(std::size_t size) override {
    return fault_ == ReversalFault::kBuffer ? nullptr : next_.Allocate(size);
  }

 private:
  SystemFailure Fail() const { return SystemFailure::Of(failure_); }
  ReversalFault fault_;
  FailureKind failure_;
  std::optional<FileIdentity> reversal_;
  int reversalStats_ = 0;
};

struct ReversalCase {
  const char* what;
  ReversalFault fault;
  FailureKind failure;
  int code;
  friend std::ostream& operator<<(std::ostream& os, const ReversalCase& c) { return os << c.what; }
};

class ReversalCannotStart : public StagesTest, public ::testing::WithParamInterface<ReversalCase> {};

// Whatever keeps the reader from starting on a working file that is there,
// the run ends with the reader's number and the callers keep their page.
TEST_P(ReversalCannotStart, EndsTheRunAndKeepsTheEarlierBulletin) {
  const ReversalCase& c = GetParam();
  WriteFile("Rip.dat", Pad("Ann Lee", 17) + Spaces(4) + "01/01/93\r\n");
  WriteFile("NEWMEM.RIP", "an earlier scene\r\n");
  RunConfig config;
  config.Bulletin(kRipFormat).path = "NEWMEM.RIP";
  config.listingMode = "DATE";
  ReversalFails sys(c.fault, c.failure);
  BackwardReader reader(sys);
  RunContext run{config, sys, reader};

  try {
    RenderStage(run, kRipFormat, ListingMode::kDate);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, c.code);
    EXPECT_EQ(e.failure().role, FileRole::kReversal);
  }
  EXPECT_EQ(ReadFile("NEWMEM.RIP"), "an earlier scene\r\n");
  EXPECT_EQ(testing::DotFiles(dir_.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReversalCannotStart,
    ::testing::Values(ReversalCase{"TooManyOpenFiles", ReversalFault::kOpen, FailureKind::kTooManyOpen,
                                   kDosTooManyOpenFiles},
                      ReversalCase{"Unreadable", ReversalFault::kOpen, FailureKind::kDenied, kDosAccessDenied},
                      ReversalCase{"SizeUnknown", ReversalFault::kSize, FailureKind::kInputOutput, kDosDiskRead},
                      ReversalCase{"NoBuffer", ReversalFault::kBuffer, FailureKind::kNoMemory, kDosHeapOverflow}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quilltop
