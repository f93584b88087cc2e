// A member log on standard input (an empty log path) is read by every
// collect stage from its first byte, as a log file is: piped in, or a
// regular file that the run found part way read, it fills all four
// bulletins exactly as the same log named in Quilltop.cfg does, and --check
// lists the same members for each. No copy of it stays behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/member_block.h"
#include "support/nobody.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::DotFiles;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Enough members that the log is read in several blocks.
std::string Log() {
  std::string log;
  for (int i = 1; i <= 1500; ++i) {
    std::string n = std::to_string(i);
    log += testing::MemberBlock({.date = "03/" + n + "/94", .name = "Member " + n, .amount = "$" + n});
  }
  return log;
}

const std::array<std::string, 9> kFiles = {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "Ans.dat",
                                           "Asc.dat",    "Rip.dat",    "Wc.dat",     "Regs.dat"};

void Board(const TempDir& dir, const std::string& logPath, const std::string& mode) {
  WriteFile(dir / "Quilltop.cfg",
            ConfigText({logPath, "Y", "newmem.ans", "Y", "newmem.asc", "Y", "newmem.rip", "Y", "newmem.bbs", mode}));
}

// What --check says of the pages: from the first bulletin on.
std::string Pages(const std::string& report) { return report.substr(report.find("\nANSI bulletin ")); }

struct InputCase {
  const char* name;
  bool pipe;  // else a regular file, found after a first line someone read
  const char* mode;
};

std::ostream& operator<<(std::ostream& os, const InputCase& c) { return os << c.name; }

class LogOnStandardInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(LogOnStandardInput, FillsEveryPageAsTheNamedLog) {
  const InputCase& c = GetParam();
  const std::string log = Log();
  TempDir named;
  Board(named, "members.log", c.mode);
  WriteFile(named / "members.log", log);
  ASSERT_EQ(testing::RunQuilltop(named.path()).status, 0);
  ProgramOptions check;
  check.args = {"--check"};
  const std::string namedReport = testing::RunQuilltop(named.path(), check).out;

  TempDir input;
  Board(input, "", c.mode);
  TempDir elsewhere;
  const std::string file = elsewhere / "input";
  const std::string read = "a line the shell read\r\n";
  WriteFile(file, read + log);
  ProgramOptions options;
  if (c.pipe) {
    options.input = log;
  } else {
    options.inChild = [&] {
      int fd = open(file.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, STDIN_FILENO) < 0 || lseek(STDIN_FILENO, static_cast<off_t>(read.size()), SEEK_SET) < 0) {
        _exit(122);
      }
    };
  }
  ProgramResult run = testing::RunQuilltop(input.path(), options);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const std::string& name : kFiles) EXPECT_EQ(ReadFile(input / name), ReadFile(named / name)) << name;
  EXPECT_EQ(DotFiles(input.path()), std::vector<std::string>{});

  options.args = {"--check"};
  ProgramResult report = testing::RunQuilltop(input.path(), options);
  EXPECT_EQ(Pages(report.out), Pages(namedReport));
  EXPECT_NE(report.out.find("Member log on standard input: 1500 blocks"), std::string::npos) << report.out;
  EXPECT_EQ(DotFiles(input.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, LogOnStandardInput,
                         ::testing::Values(InputCase{"PipedDate", true, "DATE"}, InputCase{"PipedBoth", true, "BOTH"},
                                           InputCase{"RegularFileAmount", false, "AMOUNT"}),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// A log piped in and ended by a Ctrl-Z is read to the Ctrl-Z, and the run
// writes its pages while the pipe's writer still holds it open (here the run
// itself holds the writing end, so the pipe never ends).
TEST(LogOnStandardInput, EndsAtACtrlZWithoutWaitingForThePipeToClose) {
  TempDir dir;
  Board(dir, "", "DATE");
  const std::string log = testing::MemberBlock({.date = "02/19/93", .name = "Ann Lee", .amount = "$5"}) + "\x1a" +
                          testing::MemberBlock({.date = "02/20/93", .name = "Bob Ray", .amount = "$5"});
  ProgramOptions options;
  options.inChild = [&log] {
    alarm(60);  // a run that waits for the pipe to end dies by SIGALRM and fails the case
    int ends[2];
    if (pipe(ends) != 0 || write(ends[1], log.data(), log.size()) != static_cast<ssize_t>(log.size())) _exit(121);
    if (dup2(ends[0], STDIN_FILENO) < 0) _exit(121);
    close(ends[0]);
  };
  ProgramResult run = testing::RunQuilltop(dir.path(), options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* page : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"}) {
    const std::string bytes = ReadFile(dir / page);
    EXPECT_NE(bytes.find("Ann Lee"), std::string::npos) << page;
    EXPECT_EQ(bytes.find("Bob Ray"), std::string::npos) << page;
  }
}

// A standard input that cannot be read fails the run, also where the look
// of --strict met the failure first: no stage reads what was copied of it
// as the whole log, and the earlier pages stay.
TEST(UnreadableStandardInput, FailsTheRunAfterTheLookOfStrict) {
  TempDir dir;
  Board(dir, "", "DATE");
  for (const std::string& name : kFiles) WriteFile(dir / name, "an earlier run's " + name + "\r\n");
  WriteFile(dir / "input", testing::MemberBlock({}));
  ProgramOptions options;
  options.args = {"--strict"};
  // Open for writing alone: every read fails.
  options.inChild = [] {
    const int fd = open("input", O_WRONLY);
    if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(121);
  };
  ProgramResult run = testing::RunQuilltop(dir.path(), options);
  EXPECT_EQ(run.status, 6) << run.out << run.err;
  EXPECT_EQ(run.err, "quilltop: cannot read member log on standard input: Bad file descriptor\n");
  for (const char* name : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"}) {
    EXPECT_EQ(ReadFile(dir / name), std::string("an earlier run's ") + name + "\r\n") << name;
  }
}

// A caller that closed standard output and error (and input), as
// `quilltop >&- 2>&-` does, also root's cron on a board user's board: the
// run's files take none of their numbers, so the pages meant for standard
// output reach no file, and the board holds what a run with every stream
// open leaves. The lock file stays empty.
struct ClosedCase {
  const char* name;
  std::vector<int> streams;
  bool boardOfNobody;  // root's run on a board that nobody owns (needs root)
};

std::ostream& operator<<(std::ostream& os, const ClosedCase& c) { return os << c.name; }

class ClosedStandardStreams : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedStandardStreams, TakeNoFileOfTheRun) {
  const ClosedCase& c = GetParam();
  if (c.boardOfNobody && geteuid() != 0) GTEST_SKIP() << "needs root to give the board to nobody";
  auto board = [&c](const TempDir& dir) {
    WriteFile(dir / "Quilltop.cfg",
              ConfigText({"members.log", "Y", "", "Y", "", "Y", "newmem.rip", "Y", "newmem.bbs", "DATE"}));
    WriteFile(dir / "members.log", Log());
    if (!c.boardOfNobody) return;
    const testing::Nobody nobody;
    for (const char* name : {"", "/Quilltop.cfg", "/members.log"}) {
      ASSERT_EQ(lchown((dir.path() + name).c_str(), nobody.uid, nobody.gid), 0) << name;
    }
  };
  TempDir open;
  board(open);
  ASSERT_EQ(testing::RunQuilltop(open.path()).status, 0);
  TempDir closed;
  board(closed);
  ProgramOptions options;
  options.inChild = [&c] {
    for (int fd : c.streams) close(fd);
  };
  EXPECT_EQ(testing::RunQuilltop(closed.path(), options).status, 0);
  EXPECT_EQ(ReadFile(closed / "Quilltop.lck"), "");
  EXPECT_EQ(testing::DirectoryFiles(closed.path()), testing::DirectoryFiles(open.path()));
  if (c.boardOfNobody) {
    // Made with the board user's identity, which root took.
    struct stat st {};
    ASSERT_EQ(stat((closed / "Quilltop.lck").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testing::Nobody().uid);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedStandardStreams,
    ::testing::Values(ClosedCase{"OutputAndError", {STDOUT_FILENO, STDERR_FILENO}, false},
                      ClosedCase{"All", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}, false},
                      ClosedCase{"OutputAndErrorOnABoardOfAnotherUser", {STDOUT_FILENO, STDERR_FILENO}, true}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
