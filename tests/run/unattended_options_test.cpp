// The two options for unattended runs. --strict: a board that --check warns
// about is not written at all; the run ends with 1 and --check's warnings.
// -v: after the run, one line for each page written, with its members, the
// newest and whether its bytes changed.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::DirectoryFiles;
using testing::NumberedMembers;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Config(const std::string& mode, const std::string& logPath = "members.log") {
  return {logPath, "Y", "newmem.ans", "Y", "newmem.asc", "Y", "newmem.rip", "Y", "newmem.bbs", mode};
}

ProgramResult Quilltop(const TempDir& dir, std::vector<std::string> args, const std::string& input = {}) {
  ProgramOptions options;
  options.args = std::move(args);
  options.input = input;
  return testing::RunQuilltop(dir.path(), options);
}

// The warning lines of --check's report, as a run says them.
std::string WarningsOf(const std::string& report) {
  std::string said;
  for (std::size_t at = report.find("\nwarning: "); at != std::string::npos; at = report.find("\nwarning: ", at + 1)) {
    said += "quilltop: " + report.substr(at + 1, report.find('\n', at + 1) - at);
  }
  return said;
}

struct StrictCase {
  const char* name;
  std::vector<std::string> config;
  std::string log;
};

std::ostream& operator<<(std::ostream& os, const StrictCase& c) { return os << c.name; }

class Strict : public ::testing::TestWithParam<StrictCase> {};

TEST_P(Strict, WritesNothingOnABoardThatCheckWarnsAbout) {
  const StrictCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(c.config));
  WriteFile(dir / "members.log", c.log);
  for (const char* page : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "Rip.dat"}) {
    WriteFile(dir / page, "an earlier page\r\n");
  }
  const std::map<std::string, std::string> before = DirectoryFiles(dir.path());
  ProgramResult check = Quilltop(dir, {"--check"});
  ASSERT_NE(WarningsOf(check.out), "") << check.out;

  ProgramResult run = Quilltop(dir, {"--strict"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, WarningsOf(check.out));
  EXPECT_EQ(DirectoryFiles(dir.path()), before);
}

// A block whose name line holds its label only.
std::string EmptyName() { return testing::MemberBlock({.date = "06/01/95", .name = "", .amount = "$1"}); }

// Labels of six characters where the log's are 13 wide.
std::string NarrowLabels() {
  std::string log;
  for (const char* date : {"12/25/94", "01/03/95"}) {
    std::vector<std::string> lines = testing::MemberBlockLines({.date = "", .name = "Ann Lee", .amount = "$5"});
    lines[1] = std::string("Date: ") + date;
    for (const std::string& line : lines) log += line + "\r\n";
  }
  return log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Strict,
    ::testing::Values(
        StrictCase{"UnknownListing", Config("WEEKLY"), NumberedMembers(5)},
        StrictCase{"LabelsOfAnotherWidth", Config("DATE"), NarrowLabels()},
        StrictCase{"AnEmptyName", Config("BOTH"), NumberedMembers(2) + EmptyName()},
        StrictCase{"EmptyLinesAtTheEnd", Config("AMOUNT"), NumberedMembers(3) + "\r\n\r\n"},
        // The mistakes of a board moved from Windows.
        StrictCase{"AWindowsPath",
                   {"members.log", "Y", "C:\\BBS\\GEN\\NEWMEM.ANS", "Y", "newmem.asc", "N", "", "N", "", "DATE"},
                   NumberedMembers(3)},
        StrictCase{"ABlankBeforeAFlag",
                   {"members.log", "Y", "newmem.ans", " Y", "newmem.asc", "N", "", "N", "", "DATE"},
                   NumberedMembers(3)},
        StrictCase{"SixLines", {"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "DATE"}, NumberedMembers(3)},
        StrictCase{"FourDigitYears", Config("DATE"),
                   testing::MemberBlock({.date = "09/21/2025", .name = "Ann Lee", .amount = "$5"})}),
    [](const ::testing::TestParamInfo<StrictCase>& info) { return std::string(info.param.name); });

// On a clean board --strict changes nothing: the same files as a plain run,
// also with the log on standard input, which the look reads with the run.
TEST(StrictOnACleanBoard, WritesWhatARunWrites) {
  for (const std::string logPath : {"members.log", ""}) {
    TempDir plain;
    TempDir strict;
    for (const TempDir* dir : {&plain, &strict}) {
      WriteFile(*dir / "Quilltop.cfg", ConfigText(Config("DATE", logPath)));
      if (!logPath.empty()) WriteFile(*dir / "members.log", NumberedMembers(30));
    }
    ASSERT_EQ(Quilltop(plain, {}, logPath.empty() ? NumberedMembers(30) : "").status, 0);
    ProgramResult run = Quilltop(strict, {"--strict"}, logPath.empty() ? NumberedMembers(30) : "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(DirectoryFiles(strict.path()), DirectoryFiles(plain.path())) << "log path \"" << logPath << "\"";
  }
}

// A member log of fewer members than the last run read, as its working
// files show, or of none while a page lists some: --check warns, --strict
// keeps every file as it is, a run without it writes the pages and warns.
// Where the count holds, or nothing is left to weigh it against, nothing
// is said.
struct FewerCase {
  const char* name;
  std::string earlierMode;
  std::size_t earlierMembers;
  std::string mode;
  std::size_t members;
  std::string warning;  // empty: none
  bool onStandardInput = false;
  std::vector<std::string> removed = {};  // of the working files the last run left
};

std::ostream& operator<<(std::ostream& os, const FewerCase& c) { return os << c.name; }

const std::vector<std::string> kWorkingFiles = {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat"};

class StrictWeighsTheLog : public ::testing::TestWithParam<FewerCase> {};

TEST_P(StrictWeighsTheLog, AgainstWhatTheLastRunRead) {
  const FewerCase& c = GetParam();
  const std::string logPath = c.onStandardInput ? "" : "members.log";
  TempDir dir;
  auto board = [&](const std::string& mode, std::size_t members) {
    WriteFile(dir / "Quilltop.cfg", ConfigText(Config(mode, logPath)));
    if (!c.onStandardInput) WriteFile(dir / "members.log", NumberedMembers(members));
    return c.onStandardInput ? NumberedMembers(members) : std::string();
  };
  ASSERT_EQ(Quilltop(dir, {}, board(c.earlierMode, c.earlierMembers)).status, 0);
  for (const std::string& name : c.removed) std::filesystem::remove(dir / name);
  const std::string input = board(c.mode, c.members);
  const std::map<std::string, std::string> before = DirectoryFiles(dir.path());

  ProgramResult check = Quilltop(dir, {"--check"}, input);
  ProgramResult strict = Quilltop(dir, {"--strict", "-v"}, input);
  if (c.warning.empty()) {
    EXPECT_TRUE(check.out.ends_with("\nNo warnings.\n")) << check.out;
    EXPECT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(strict.err.find("warning"), std::string::npos) << strict.err;
    return;
  }
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("\nwarning: " + c.warning + "\n"), std::string::npos) << check.out;
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "quilltop: warning: " + c.warning + "\n");
  EXPECT_EQ(DirectoryFiles(dir.path()), before) << "--strict writes nothing";
  ProgramResult run = Quilltop(dir, {}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "quilltop: warning: " + c.warning + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictWeighsTheLog,
    ::testing::Values(
        FewerCase{"AnEmptiedLog", "DATE", 20, "DATE", 0,
                  "the member log members.log yields 0 members, fewer than the 20 that the last run read, as Ans.dat "
                  "shows"},
        // An odd count: the last working line's second member is empty.
        FewerCase{"OneMemberFewer", "DATE", 21, "DATE", 20,
                  "the member log members.log yields 20 members, fewer than the 21 that the last run read, as "
                  "Ans.dat shows"},
        FewerCase{"TheSameOddCount", "AMOUNT", 21, "AMOUNT", 21, ""},
        FewerCase{"MoreMembers", "DATE", 20, "DATE", 21, ""},
        // The working files of a run under another listing, counted as that
        // run collected them: one to a line in BOTH, two in DATE and AMOUNT.
        FewerCase{"FromOneToALineToTwo", "BOTH", 21, "DATE", 21, ""},
        FewerCase{"FromTwoToALineToOne", "DATE", 21, "BOTH", 20,
                  "the member log members.log yields 20 members, fewer than the 21 that the last run read, as "
                  "Ans.dat shows"},
        FewerCase{"BetweenTheListingsOfPairs", "AMOUNT", 21, "DATE", 21, ""},
        FewerCase{"AnEmptyStandardInput", "DATE", 20, "DATE", 0,
                  "the member log on standard input yields 0 members, fewer than the 20 that the last run read, as "
                  "Ans.dat shows",
                  true},
        FewerCase{"NoWorkingFileLeft", "DATE", 5, "DATE", 0,
                  "the member log members.log yields no member, and newmem.ans lists some: a run replaces it with a "
                  "page that lists nobody",
                  false, kWorkingFiles},
        FewerCase{"NoWorkingFileLeftAndMembersToList", "DATE", 5, "DATE", 3, "", false, kWorkingFiles},
        FewerCase{"NoWorkingFileLeftAndNoMemberListed", "DATE", 0, "DATE", 0, "", false, kWorkingFiles},
        FewerCase{"TheFirstWorkingFileGone",
                  "DATE",
                  20,
                  "DATE",
                  0,
                  "the member log members.log yields 0 members, fewer than the 20 that the last run read, as "
                  "Asc.dat shows",
                  false,
                  {"Ans.dat"}}),
    [](const ::testing::TestParamInfo<FewerCase>& info) { return std::string(info.param.name); });

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "quilltop: " + line + "\n";
  return out;
}

TEST(Verbose, TellsEachPageAfterTheRun) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("DATE")));
  WriteFile(dir / "members.log", NumberedMembers(32));
  // 28 on a page of two to a row; the RIP scene shows 15.
  ProgramResult first = Quilltop(dir, {"-v"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, Lines({"newmem.ans: 28 members, newest Member 32 01/32/93, created",
                              "newmem.asc: 28 members, newest Member 32 01/32/93, created",
                              "newmem.rip: 15 members, newest Member 32 01/32/93, created",
                              "newmem.bbs: 28 members, newest Member 32 01/32/93, created"}));
  EXPECT_EQ(Quilltop(dir, {"--verbose"}).err, Lines({"newmem.ans: 28 members, newest Member 32 01/32/93, unchanged",
                                                     "newmem.asc: 28 members, newest Member 32 01/32/93, unchanged",
                                                     "newmem.rip: 15 members, newest Member 32 01/32/93, unchanged",
                                                     "newmem.bbs: 28 members, newest Member 32 01/32/93, unchanged"}));

  // Name, amount and date: 14 to a page. A log of fewer members than the
  // last run read is worth a warning after the pages' lines.
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("BOTH")));
  WriteFile(dir / "members.log", NumberedMembers(3));
  EXPECT_EQ(Quilltop(dir, {"-v"}).err,
            Lines({"newmem.ans: 3 members, newest Member 03 $03 01/03/93, replaced",
                   "newmem.asc: 3 members, newest Member 03 $03 01/03/93, replaced",
                   "newmem.rip: 3 members, newest Member 03 $03 01/03/93, replaced",
                   "newmem.bbs: 3 members, newest Member 03 $03 01/03/93, replaced",
                   "warning: the member log members.log yields 3 members, fewer than the 32 that the last run read, "
                   "as Ans.dat shows"}));

  // Only the pages written, and the standard output as such.
  WriteFile(dir / "Quilltop.cfg", ConfigText({"members.log", "N", "", "Y", "", "N", "", "N", "", "AMOUNT"}));
  ProgramResult one = Quilltop(dir, {"-v"});
  EXPECT_EQ(one.err, Lines({"standard output: 3 members, newest Member 03 $03, written"}));

  // Without a ListingMode, the RIP scene from the Rip.dat an earlier run
  // left, which its rows were made from before too.
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("WEEKLY")));
  ProgramResult rip = Quilltop(dir, {"-v"});
  EXPECT_EQ(rip.err.substr(0, rip.err.find('\n') + 1),
            "quilltop: newmem.rip: from the Rip.dat an earlier run left, unchanged\n");

  // A name read as UTF-8 in the locale's characters, as --check says it.
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("BOTH")));
  WriteFile(dir / "members.log",
            testing::MemberBlock({.date = "01/04/93", .name = "Jos\u00e9 M\u00fcller", .amount = "$5"}));
  ProgramOptions inUtf8;
  inUtf8.args = {"-v"};
  inUtf8.inChild = [] { ::setenv("LC_ALL", "C.UTF-8", 1); };
  const std::string said = testing::RunQuilltop(dir.path(), inUtf8).err;
  EXPECT_EQ(said.substr(0, said.find('\n') + 1),
            "quilltop: newmem.ans: 1 member, newest Jos\u00e9 M\u00fcller $5 01/04/93, replaced\n");
}

// A page the run would make again byte for byte is left as it stands, so a
// board that shows callers the bulletins changed since their last call does
// not show it; the run's own files are made anew.
TEST(Verbose, AnUnchangedPageStaysTheFileItIs) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("DATE")));
  WriteFile(dir / "members.log", NumberedMembers(5));
  ASSERT_EQ(Quilltop(dir, {}).status, 0);
  const struct timespec longAgo[2] = {{1000000, 0}, {1000000, 0}};
  std::map<std::string, struct stat> before;
  for (const char* name : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "Ans.dat", "Regs.dat"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), longAgo, 0), 0);
    ASSERT_EQ(stat((dir / name).c_str(), &before[name]), 0);
  }
  EXPECT_EQ(Quilltop(dir, {"-v"}).err, Lines({"newmem.ans: 5 members, newest Member 05 01/05/93, unchanged",
                                              "newmem.asc: 5 members, newest Member 05 01/05/93, unchanged",
                                              "newmem.rip: 5 members, newest Member 05 01/05/93, unchanged",
                                              "newmem.bbs: 5 members, newest Member 05 01/05/93, unchanged"}));
  for (const auto& [name, earlier] : before) {
    struct stat now {};
    ASSERT_EQ(stat((dir / name).c_str(), &now), 0);
    const bool page = name.starts_with("newmem");
    EXPECT_EQ(now.st_ino == earlier.st_ino && now.st_mtim.tv_sec == earlier.st_mtim.tv_sec, page) << name;
  }
  EXPECT_EQ(testing::DotFiles(dir.path()), std::vector<std::string>{}) << "no temporary page is left";
}

// What a run says of its pages and warns about on standard error never
// sends a control byte from the board to the terminal: each is "?", as in
// its other words.
TEST(Verbose, SaysNoControlByteFromTheBoard) {
  TempDir dir;
  const std::string page = "new\x1b]0;PWNED\a.ans";
  WriteFile(dir / "Quilltop.cfg", ConfigText({"members.log", "Y", page, "N", "", "N", "", "N", "", "DATE"}));
  WriteFile(dir / "members.log", NumberedMembers(3));
  WriteFile(dir / page, "an earlier page\r\n");
  std::filesystem::create_hard_link(dir / page, dir / "other.ans");  // for the warning that names it
  ProgramResult run = Quilltop(dir, {"-v"});
  EXPECT_EQ(run.status, 0);
  for (char c : run.err) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE((byte < 32 && c != '\n') || byte == 127) << "byte " << int(byte) << " in:\n" << run.err;
  }
  EXPECT_NE(run.err.find("quilltop: new?]0;PWNED?.ans: 3 members"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("quilltop: warning: new?]0;PWNED?.ans has other hard links"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quilltop
