// The member log read the way a collect stage reads it: an end test before
// each step, one or two MemberRecords per step. Every case runs through the
// real file layer with several buffer sizes, so that line ends, cut lines
// and blanks also fall across the points where the buffer is refilled.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "memberlog/member_log.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "support/failing_system_calls.h"
#include "support/forwarding_system_calls.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {

bool operator==(const MemberRecord& a, const MemberRecord& b) {
  return a.name == b.name && a.date == b.date && a.amount == b.amount;
}
void PrintTo(const MemberRecord& r, std::ostream* os) {
  *os << "{name \"" << r.name << "\", date \"" << r.date << "\", amount \"" << r.amount << "\"}";
}

namespace {

using testing::FailingSystemCalls;
using testing::FsCall;
using testing::TempDir;
using testing::WriteFile;

// The 13 lines of one block, without line ends. The unused lines are told
// apart by their text; lines 10 and 12 have two spaces more before their
// text, so that a block read one line late or early finds it after 15
// characters as an amount.
std::vector<std::string> BlockLines(const std::string& date, const std::string& name, const std::string& amount) {
  return testing::MemberBlockLines(
      {.date = date, .name = name, .level = "  Supporter", .amount = amount, .notes = "  none"});
}

std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string Block(const std::string& date, const std::string& name, const std::string& amount) {
  return Join(BlockLines(date, name, amount));
}

const std::string kAnn = Block("12/25/94", "Ann Lee", "$25");
const std::string kBob = Block("01/02/95", "Bob Ray", "$10");
const std::string kCyd = Block("03/04/95", "Cyd Fox", "$5");
const MemberRecord kAnnRecord{"Ann Lee", "12/25/94", "$25"};
const MemberRecord kBobRecord{"Bob Ray", "01/02/95", "$10"};
const MemberRecord kCydRecord{"Cyd Fox", "03/04/95", "$5"};
const MemberRecord kEmpty{};

// The first `n` lines of a block, each with its CR LF.
std::string Head(const std::vector<std::string>& lines, std::size_t n) {
  return Join(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n)));
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// The lines with CR LF, LF and CR line ends in turn.
std::string Mixed(const std::vector<std::string>& lines) {
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % 3];
  return text;
}

// A UTF-8 byte-order mark.
const std::string kMark = "\xEF\xBB\xBF";

struct LogCase {
  const char* what;
  std::string log;
  EndTest test;
  int perStep;  // MemberRecords read by one collect step
  std::vector<MemberRecord> expected;
  // The most that each of the first reads returns, as a pipe returns what
  // its writer has sent so far; after them, reads fill the buffer.
  std::vector<std::size_t> reads = {};
};

// Numbered members past the end of the buffer's first fill, the first
// block's notes line padded so that the CR LF that ends a block is cut by
// the fill: its CR the fill's last byte, its LF the next fill's first.
LogCase CrLfAcrossTwoFills() {
  LogCase c{"a block's CR LF across two fills of the buffer", "", EndTest::kPlain, 1, {}};
  const std::size_t last = TextReader::kDefaultBufferSize - 1;
  std::size_t lastBlockCr = 0;  // of the last block whose CR LF begins within the fill
  for (int i = 1; c.log.size() <= last + 1000; ++i) {
    const std::string n = std::to_string(i);
    c.log += Block("12/25/94", "Member " + n, "$" + n);
    if (c.log.size() - 2 <= last) lastBlockCr = c.log.size() - 2;
    c.expected.push_back({"Member " + n, "12/25/94", "$" + n});
  }
  std::vector<std::string> first = BlockLines("12/25/94", "Member 1", "$1");
  const std::size_t firstSize = Join(first).size();
  first[11] += std::string(last - lastBlockCr, ' ');
  c.log.replace(0, firstSize, Join(first));
  return c;
}

std::vector<LogCase> Cases() {
  const std::string z(1, kCtrlZ);
  std::vector<std::string> ann = BlockLines("12/25/94", "Ann Lee", "$25");
  std::vector<std::string> bob = BlockLines("01/02/95", "Bob Ray", "$10");
  std::vector<std::string> cyd = BlockLines("03/04/95", "Cyd Fox", "$5");

  std::vector<std::string> longName = ann;
  // 13 label characters, then 287 more: the name keeps characters 14 to 255.
  std::string tail;
  for (int i = 0; i < 287; ++i) tail += static_cast<char>('a' + i % 26);
  longName[2] = "Name:        " + tail;

  std::vector<std::string> bareDate = ann;
  bareDate[1] = "Date:        ";  // exactly 13 characters

  std::vector<std::string> lfName = ann;
  lfName[2] = "Name:        Ann\nLee";

  std::vector<std::string> annBlankFirst = ann;
  annBlankFirst[0] = " \t ";

  std::string blanks = "\r\n" + Repeat(' ', 16) + "\t\r\n" + Repeat(' ', 20) + "\r\n";
  for (int i = 0; i < 11; ++i) blanks += "\t\r\n";
  blanks += "\r\n\r\n";  // lines 15 and 16: a second step

  return {
      {"empty log, blank-skipping", "", EndTest::kBlankSkipping, 2, {}},
      {"empty log, plain", "", EndTest::kPlain, 2, {}},
      {"Ctrl-Z first, blank-skipping", z + kAnn, EndTest::kBlankSkipping, 1, {}},
      {"Ctrl-Z first, plain", z + kAnn, EndTest::kPlain, 1, {}},
      {"blanks only, blank-skipping", blanks, EndTest::kBlankSkipping, 1, {}},
      {"blanks only, plain: fields of blanks, a second step for the lines left",
       blanks,
       EndTest::kPlain,
       1,
       {{Repeat(' ', 7), "   \t", ""}, kEmpty}},
      {"one block", kAnn, EndTest::kPlain, 1, {kAnnRecord}},
      {"odd block count in pairs, blank-skipping",
       kAnn + kBob + kCyd,
       EndTest::kBlankSkipping,
       2,
       {kAnnRecord, kBobRecord, kCydRecord, kEmpty}},
      {"odd block count in pairs, plain",
       kAnn + kBob + kCyd,
       EndTest::kPlain,
       2,
       {kAnnRecord, kBobRecord, kCydRecord, kEmpty}},
      {"log ends before line 11", kAnn + Head(bob, 10), EndTest::kPlain, 1, {kAnnRecord, {"Bob Ray", "01/02/95", ""}}},
      {"log ends before line 3", kAnn + Head(bob, 2), EndTest::kBlankSkipping, 1, {kAnnRecord, {"", "01/02/95", ""}}},
      {"last line without a line end", kAnn + Head(bob, 10) + bob[10], EndTest::kPlain, 1, {kAnnRecord, kBobRecord}},
      {"trailing empty lines, blank-skipping",
       kAnn + kBob + "\r\n\r\n",
       EndTest::kBlankSkipping,
       1,
       {kAnnRecord, kBobRecord}},
      {"trailing empty lines, plain: one more empty block",
       kAnn + kBob + "\r\n\r\n",
       EndTest::kPlain,
       1,
       {kAnnRecord, kBobRecord, kEmpty}},
      {"trailing empty line, plain, in pairs",
       kAnn + kBob + "\r\n",
       EndTest::kPlain,
       2,
       {kAnnRecord, kBobRecord, kEmpty, kEmpty}},
      {"Ctrl-Z after the last block stops the plain test", kAnn + z + "\r\n\r\n", EndTest::kPlain, 1, {kAnnRecord}},
      {"leading empty line, blank-skipping",
       "\r\n" + kAnn + kBob,
       EndTest::kBlankSkipping,
       1,
       {kAnnRecord, kBobRecord}},
      // Read one line late: line 2 of the block stands in line 3, and so on.
      {"leading empty line, plain",
       "\r\n" + kAnn + kBob,
       EndTest::kPlain,
       1,
       {{"12/25/94", "0001", "Supporter"}, {"01/02/95", "0001", "Supporter"}, kEmpty}},
      // The test takes line 1 away: the block is read from its line 2 and
      // takes the next block's line 1 as its line 13.
      {"blank line 1 before the blank-skipping test",
       Join(annBlankFirst) + kBob,
       EndTest::kBlankSkipping,
       1,
       {{"1 Main St", "Ann Lee", "none"}, {"1 Main St", "Bob Ray", "none"}}},
      {"blank line 1, plain", Join(annBlankFirst) + kBob, EndTest::kPlain, 1, {kAnnRecord, kBobRecord}},
      {"300-character line 3",
       Join(longName) + kBob,
       EndTest::kPlain,
       1,
       {{tail.substr(0, 242), "12/25/94", "$25"}, kBobRecord}},
      {"line 2 of exactly 13 characters", Join(bareDate), EndTest::kPlain, 1, {{"Ann Lee", "", "$25"}}},
      {"CR-only line ends", Join(ann, "\r") + Join(bob, "\r"), EndTest::kPlain, 1, {kAnnRecord, kBobRecord}},
      {"LF-only line ends", Join(ann, "\n") + Join(bob, "\n"), EndTest::kBlankSkipping, 1, {kAnnRecord, kBobRecord}},
      {"LF-only line ends, plain, in pairs",
       Join(ann, "\n") + Join(bob, "\n") + "\n",
       EndTest::kPlain,
       2,
       {kAnnRecord, kBobRecord, kEmpty, kEmpty}},
      {"a CR LF log with a block appended with LF",
       kAnn + kBob + Join(cyd, "\n"),
       EndTest::kPlain,
       1,
       {kAnnRecord, kBobRecord, kCydRecord}},
      {"CR LF, LF and CR mixed within blocks", Mixed(ann) + Mixed(bob), EndTest::kPlain, 2, {kAnnRecord, kBobRecord}},
      // The line ends at the LF: the block takes one line more, and the
      // next step reads what is left of it.
      {"an LF inside a line ends it", Join(lfName), EndTest::kPlain, 1, {{"Ann", "12/25/94", "Supporter"}, kEmpty}},
      {"a byte-order mark at the start is skipped", kMark + "\r\n" + kAnn, EndTest::kBlankSkipping, 1, {kAnnRecord}},
      {"a byte-order mark before LF lines", kMark + Join(ann, "\n"), EndTest::kPlain, 1, {kAnnRecord}},
      {"a byte-order mark alone is an empty log", kMark, EndTest::kPlain, 1, {}},
      {"a byte-order mark over two reads of a pipe",
       kMark + "\r\n" + kAnn,
       EndTest::kBlankSkipping,
       1,
       {kAnnRecord},
       {1, 2}},
      // A line of their own: the block is read one line late.
      {"two bytes of a mark are no mark",
       "\xEF\xBB\r\n" + kAnn,
       EndTest::kPlain,
       1,
       {{"12/25/94", "0001", "Supporter"}, kEmpty}},
      {"Ctrl-Z inside a block: the rest reads empty",
       Head(ann, 3) + z + Join(bob),
       EndTest::kPlain,
       2,
       {{"Ann Lee", "12/25/94", ""}, kEmpty}},
      {"Ctrl-Z inside a line ends it",
       Head(ann, 2) + "Name:        Ann" + z + " Lee\r\n",
       EndTest::kPlain,
       1,
       {{"Ann", "12/25/94", ""}}},
      CrLfAcrossTwoFills(),
  };
}

// The real system, but that each of the first reads returns no more than
// the count given for it.
class ReadsInPieces final : public testing::ForwardingSystemCalls {
 public:
  explicit ReadsInPieces(std::vector<std::size_t> pieces) : pieces_(std::move(pieces)) {}
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    if (piece_ < pieces_.size()) count = std::min(count, pieces_[piece_++]);
    return next_.Read(file, into, count, got);
  }

 private:
  std::vector<std::size_t> pieces_;
  std::size_t piece_ = 0;
};

class MemberLogTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  // The records a collect stage gets from `log`, read through a buffer of
  // GetParam() bytes.
  std::vector<MemberRecord> Collect(const LogCase& c) {
    WriteFile(dir_ / "members.log", c.log);
    ReadsInPieces sys(c.reads);
    MemberLog log(sys, GetParam());
    EXPECT_FALSE(log.Open(dir_ / "members.log"));  // no failure
    std::vector<MemberRecord> records;
    // Every step consumes at least one byte; a bound keeps a fault from
    // looping for ever.
    for (std::size_t step = 0; step <= c.log.size() && !log.AtEnd(c.test); ++step) {
      for (int i = 0; i < c.perStep; ++i) {
        MemberRecord record;
        log.ReadMemberRecord(record);
        records.push_back(record);
      }
    }
    log.Close();
    return records;
  }

  TempDir dir_;
};

TEST_P(MemberLogTest, CollectsTheRecordsOfEachCase) {
  for (const LogCase& c : Cases()) {
    EXPECT_EQ(Collect(c), c.expected) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, MemberLogTest, ::testing::Values(1, 2, 7, TextReader::kDefaultBufferSize));

// One system call per buffer's worth of the log, not per line or per byte.
TEST(MemberLogReads, ReadsThroughItsBuffer) {
  TempDir dir;
  std::string log;
  while (log.size() < 5 * TextReader::kDefaultBufferSize + 100) log += kAnn;
  WriteFile(dir / "members.log", log);
  FailingSystemCalls fs;
  MemberLog memberLog(fs);
  ASSERT_FALSE(memberLog.Open(dir / "members.log"));  // no failure
  std::size_t records = 0;
  MemberRecord record;
  while (!memberLog.AtEnd(EndTest::kPlain)) {
    memberLog.ReadMemberRecord(record);
    ++records;
  }
  EXPECT_EQ(records, log.size() / kAnn.size());
  EXPECT_EQ(record, kAnnRecord);
  memberLog.ReadMemberRecord(record);  // past the end: empty, and no more reads
  EXPECT_EQ(record, kEmpty);
  memberLog.Close();
  // Six reads carry the bytes, a seventh finds the end.
  EXPECT_EQ(fs.Calls(FsCall::kRead), static_cast<int>(log.size() / TextReader::kDefaultBufferSize + 2));
}

// Opening: every failure comes back as its DOS number for the stop screen.
TEST(MemberLogOpen, ReportsWhyTheLogCannotBeOpened) {
  TempDir dir;
  WriteFile(dir / "members.log", kAnn);
  struct OpenCase {
    std::string path;
    int code;
  } cases[] = {
      {dir / "members.log", 0},
      {dir / "MEMBERS.LOG", 0},  // names match as DOS matches them
      {dir / "missing.log", kDosFileNotFound},
      {dir / "nodir/members.log", kDosPathNotFound},
      {dir.path(), kDosAccessDenied},  // a directory is no log
  };
  for (const OpenCase& c : cases) {
    MemberLog log(RealSystemCalls());
    EXPECT_EQ(log.Open(c.path).value_or(FileFailure()).code, c.code) << c.path;
  }
}

// Any other failure while the log is read ends the run with its code.
TEST(MemberLogRead, AFailingReadIsAFileError) {
  TempDir dir;
  WriteFile(dir / "members.log", kAnn + kBob);
  FailingSystemCalls fs;
  MemberLog log(fs, 64);
  ASSERT_FALSE(log.Open(dir / "members.log"));             // no failure
  fs.FailAt(FsCall::kRead, 2, FailureKind::kInputOutput);  // the second buffer's worth
  MemberRecord record;
  try {
    log.ReadMemberRecord(record);
    FAIL() << "no failure reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.failure().code, kDosDiskRead);
    EXPECT_EQ(error.failure().why.kind, FailureKind::kInputOutput);
    EXPECT_EQ(error.failure().role, FileRole::kMemberLog);
    EXPECT_EQ(error.failure().op, FileOp::kRead);
  }
}

}  // namespace
}  // namespace quilltop
