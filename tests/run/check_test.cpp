// The likely mistakes on a board, each on a board of its own: `quilltop
// --check` warns of it and ends with 1, and a run says the same warning on
// standard error and otherwise does what it did (its status, its files). The
// example board's report, and a clean board's silence.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/device_node.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::DirectoryFiles;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunQuilltop;
using testing::TempDir;
using testing::WriteFile;

std::string Log(const std::vector<std::string>& names) {
  std::string log;
  for (const std::string& name : names) log += testing::MemberBlock({.date = "02/19/93", .name = name, .amount = "$5"});
  return log;
}

std::vector<std::string> Config(const std::string& logPath = "members.log", const std::string& mode = "DATE") {
  return {logPath, "Y", "newmem.ans", "Y", "newmem.asc", "Y", "newmem.rip", "Y", "newmem.bbs", mode};
}

ProgramResult Check(const std::string& dir) {
  ProgramOptions options;
  options.args = {"--check"};
  return RunQuilltop(dir, options);
}

struct MistakeCase {
  const char* name;
  std::vector<std::string> config;
  std::string log;
  std::string warning;  // a part of the warning's words
  int runStatus;
  std::function<void(const TempDir&)> arrange = [](const TempDir&) {};
  std::string line = {};  // what --check's line of the file says, where it tells
  bool asRootOnly = false;
};

std::ostream& operator<<(std::ostream& os, const MistakeCase& c) { return os << c.name; }

class Mistake : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(Mistake, IsWarnedOfByCheckAndByARun) {
  const MistakeCase& c = GetParam();
  if (c.asRootOnly && geteuid() != 0) GTEST_SKIP() << "only root makes device nodes";
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(c.config));
  WriteFile(dir / "members.log", c.log);
  c.arrange(dir);
  const std::map<std::string, std::string> before = DirectoryFiles(dir.path());

  ProgramResult check = Check(dir.path());
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find(c.line), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("\nwarning: "), std::string::npos) << check.out;
  EXPECT_NE(check.out.find(c.warning), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(DirectoryFiles(dir.path()), before) << "--check writes nothing";

  ProgramResult run = RunQuilltop(dir.path());
  EXPECT_EQ(run.status, c.runStatus) << run.err;
  EXPECT_NE(run.err.find("quilltop: warning: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
  // The warning's words are the same in both.
  std::string said = run.err.substr(run.err.find("quilltop: warning: ") + 19);
  said = said.substr(0, said.find('\n'));
  EXPECT_NE(check.out.find("warning: " + said + "\n"), std::string::npos) << said;
}

const std::string kFine = Log({"Olga Hart", "Doug Smith", "Ann Lee"});

// Members of a date and an amount each, oldest first.
std::string LogOf(const std::vector<std::array<std::string, 3>>& members) {
  std::string log;
  for (const auto& [name, date, amount] : members) {
    log += testing::MemberBlock({.date = date, .name = name, .amount = amount});
  }
  return log;
}

// Three members with dates of 4-digit years, as boards write them now.
const std::string kModernDates =
    LogOf({{"Olga Hart", "09/19/2025", "$5"}, {"Doug Smith", "09/20/2025", "$5"}, {"Ann Lee", "09/21/2025", "$5"}});

std::vector<std::string> Only(std::size_t format, const std::string& mode) {
  std::vector<std::string> config = {"members.log", "N",          "newmem.ans", "N",          "newmem.asc",
                                     "N",           "newmem.rip", "N",          "newmem.bbs", mode};
  config[1 + 2 * format] = "Y";
  return config;
}

// Labels of six characters: the first 13 cut into the date.
std::string NarrowLabels() {
  std::string log;
  for (const char* date : {"12/25/94", "01/03/95"}) {
    std::vector<std::string> lines = testing::MemberBlockLines({.date = "", .name = "Ann Lee", .amount = "$5"});
    lines[1] = std::string("Date: ") + date;
    for (const std::string& line : lines) log += line + "\r\n";
  }
  return log;
}

// A block whose line 3 holds its label only.
std::string ShortNameLine() {
  std::vector<std::string> lines = testing::MemberBlockLines({.date = "04/04/93", .name = "", .amount = "$5"});
  lines[2] = "Name:";
  std::string block;
  for (const std::string& line : lines) block += line + "\r\n";
  return block;
}

std::string WithLineEnds(const std::string& crlf, const std::string& end) {
  std::string out;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf.compare(i, 2, "\r\n") == 0) {
      out += end;
      ++i;
    } else {
      out += crlf[i];
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mistake,
    ::testing::Values(
        MistakeCase{"UnknownListing", Config("members.log", "DATES"), kFine, "is none of DATE, AMOUNT and BOTH", 0},
        MistakeCase{"NothingSelected",
                    {"members.log", "N", "a", "N", "b", "N", "c", "N", "d", "DATE"},
                    kFine,
                    "no bulletin is selected",
                    0},
        MistakeCase{"PathCutAt255",
                    {"members.log", "Y", std::string(300, 'p'), "N", "", "N", "", "N", "", "DATE"},
                    kFine,
                    "line 3 of Quilltop.cfg (ANSI path) is longer than 255 characters",
                    0},
        // Mistakes of a board moved from DOS or Windows, or of an edit.
        MistakeCase{"ABackslashPath",
                    {"members.log", "Y", "C:\\BBS\\GEN\\NEWMEM.ANS", "N", "", "N", "", "N", "", "DATE"},
                    kFine,
                    "line 3 of Quilltop.cfg (ANSI path) \"C:\\BBS\\GEN\\NEWMEM.ANS\" is a Windows path: Linux paths "
                    "use /\n",
                    0},
        MistakeCase{"ADriveLetter",
                    {"members.log", "N", "", "Y", "c:newmem.asc", "N", "", "N", "", "DATE"},
                    kFine,
                    "line 5 of Quilltop.cfg (ASCII path) \"c:newmem.asc\" is a Windows path: Linux paths use /\n",
                    0},
        MistakeCase{"ABlankBeforeAFlag",
                    {"members.log", " Y", "newmem.ans", "Y", "newmem.asc", "N", "", "N", "", "DATE"},
                    kFine,
                    "line 2 of Quilltop.cfg (ANSI flag) \" Y\" begins with a blank: a flag line that begins with a "
                    "blank selects nothing\n",
                    0},
        MistakeCase{"BlanksBeforeAPath",
                    {"members.log", "N", "", "Y", " \tnewmem.asc", "N", "", "N", "", "DATE"},
                    kFine,
                    "line 5 of Quilltop.cfg (ASCII path) \" ^Inewmem.asc\" begins with 2 blanks: the bulletin is "
                    "written to a file whose name begins with them\n",
                    0},
        MistakeCase{"SixLines",
                    {"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "Date"},
                    kFine,
                    "Quilltop.cfg has 6 of the 10 lines: lines 7 to 10 (RIP path, WILDCAT flag, WILDCAT path, "
                    "listing) are empty, and its last line, \"Date\", is read as line 6 of Quilltop.cfg (RIP flag) "
                    "where the listing belongs on line 10\n",
                    0},
        MistakeCase{"NineLines",
                    {"members.log", "Y", "newmem.ans", "N", "", "N", "", "N", ""},
                    kFine,
                    "Quilltop.cfg has 9 of the 10 lines: line 10 (listing) is empty\n",
                    0},
        // Fields wider than the columns of the pages they go on, among the
        // members shown.
        MistakeCase{"FourDigitYears", Config(), kModernDates,
                    "dates of 10 characters push the rows 2 columns right on the ANSI, ASCII and WILDCAT bulletins, "
                    "whose date columns hold 8 (the newest is block 3)\n",
                    0},
        MistakeCase{"RipLabelsSpill", Only(2, "BOTH"), kModernDates,
                    "labels of 35 characters spill out of the RIP bulletin's buttons, which hold 33 (the newest is "
                    "block 3)\n",
                    0},
        MistakeCase{"AWideAmount", Only(0, "AMOUNT"),
                    LogOf({{"Olga Hart", "09/19/93", "$1000.00"}, {"Doug Smith", "09/20/93", "$5"}}),
                    "amounts of 8 characters push the rows 1 column right on the ANSI bulletin, whose amount columns "
                    "hold 7 (the newest is block 1)\n",
                    0},
        MistakeCase{"ALongName", Only(1, "BOTH"), Log({"Olga Hart", "Maximilian Featherstonehaugh", "Ann Lee"}),
                    "names of 28 characters push the rows 11 columns right on the ASCII bulletin, whose name columns "
                    "hold 17 (the newest is block 2)\n",
                    0},
        MistakeCase{"CrOnlyLog", Config(), WithLineEnds(kFine, "\r"),
                    "the member log members.log has CR line ends without LF", 0},
        MistakeCase{"ShortLineEmptiesAField", Config(), kFine + ShortNameLine(), "has an empty name", 0},
        MistakeCase{"LabelsOfAnotherWidth", Config(), NarrowLabels(), "starts inside a word or a number", 0},
        MistakeCase{"EmptyLinesAtTheEnd", Config(), kFine + "\r\n\r\n",
                    "the member log members.log ends with 2 empty lines: the ASCII and WILDCAT bulletins read them "
                    "as 1 more member",
                    0},
        MistakeCase{"NamedAsTheDiskSpellsThem", Config("Members.Log"), kFine + "\n \t\n",
                    "the member log members.log ends with 2 empty lines", 0},
        // Its other names keep the earlier page once the run replaces it.
        MistakeCase{"APageWithOtherHardLinks", Config(), kFine,
                    "newmem.ans has other hard links, which still show the earlier page once a run replaces it", 0,
                    [](const TempDir& dir) {
                      WriteFile(dir / "newmem.ans", "an earlier page\r\n");
                      std::filesystem::create_hard_link(dir / "newmem.ans", dir / "other.ans");
                    }},
        // A full device of the test's own, which refuses every write.
        MistakeCase{"APageOnADevice",
                    {"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "Y", "newmem.rip", "Y", "full", "DATE"},
                    kFine,
                    "full is a device, so it is written in place: a device may refuse the write",
                    101,
                    [](const TempDir& dir) {
                      ASSERT_TRUE(testing::MakeDeviceNode(dir / "full", testing::DeviceNode::kFull));
                    },
                    "\"FULL\"             found as full, written in place: a device may refuse the write\n",
                    true}),
    [](const ::testing::TestParamInfo<MistakeCase>& info) { return std::string(info.param.name); });

// The empty lines at the end: the command the warning suggests, pasted into
// a shell, deletes them, after which the board has nothing to warn of and
// its log is the one without them.
TEST(Warnings, TheSuggestedCommandWorksWhenPasted) {
  TempDir dir;
  // A path that needs quoting, in UTF-8 as a Linux board names it.
  const std::string board = dir / "a board's dir, données";
  std::filesystem::create_directory(board);
  WriteFile(board + "/Quilltop.cfg", ConfigText(Config("MEMBERS.LOG")));
  for (const std::string& trailer : {std::string("\r\n\r\n"), std::string("\n \t\n\r\n  ")}) {
    WriteFile(board + "/Members.log", kFine + trailer);
    const std::string said = Check(board).out;
    const std::string lead = "; delete them with: ";
    ASSERT_NE(said.find(lead), std::string::npos) << said;
    std::string command = said.substr(said.find(lead) + lead.size());
    command = command.substr(0, command.find('\n'));
    TempDir elsewhere;  // pasted in whatever directory the shell is in
    ProgramOptions options;
    options.binary = "/bin/sh";
    options.args = {"-c", command};
    ProgramResult pasted = RunQuilltop(elsewhere.path(), options);
    EXPECT_EQ(pasted.status, 0) << command << ": " << pasted.err;
    EXPECT_EQ(ReadFile(board + "/Members.log"), kFine) << command;
    ProgramResult after = Check(board);
    EXPECT_EQ(after.status, 0) << after.out;
    EXPECT_TRUE(after.out.ends_with("\nNo warnings.\n")) << after.out;
  }
  // Where a Ctrl-Z ends the file behind them, or the log's line ends are CR
  // alone, that command would delete nothing: none is offered.
  for (const std::string& log :
       {kFine + "\r\n\r\n\x1a", kFine + "\r\n\r\n\x1a\r\n", WithLineEnds(kFine + "\r\n\r\n", "\r")}) {
    WriteFile(board + "/Members.log", log);
    const std::string said = Check(board).out;
    EXPECT_NE(said.find("ends with 2 empty lines"), std::string::npos) << said;
    EXPECT_EQ(said.find("delete them with"), std::string::npos) << said;
  }
}

// A member log that is a symbolic link to the file the board writes: the
// pasted command deletes the empty lines there and leaves the link a link.
// One with a second hard link is offered no command.
TEST(Warnings, TheSuggestedCommandKeepsALinkedLog) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("members.log")));
  std::filesystem::create_directory(dir / "data");
  WriteFile(dir / "data/members.log", kFine + "\r\n\r\n");
  std::filesystem::create_symlink("data/members.log", dir / "members.log");
  const std::string said = Check(dir.path()).out;
  const std::string lead = "; delete them with: ";
  ASSERT_NE(said.find(lead), std::string::npos) << said;
  std::string command = said.substr(said.find(lead) + lead.size());
  ProgramOptions options;
  options.binary = "/bin/sh";
  options.args = {"-c", command.substr(0, command.find('\n'))};
  EXPECT_EQ(RunQuilltop(dir.path(), options).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "members.log"));
  EXPECT_EQ(ReadFile(dir / "data/members.log"), kFine);

  // A log with a second hard link: an edited copy in its place would leave
  // the other name as it was, so no command is offered.
  std::filesystem::remove(dir / "members.log");
  WriteFile(dir / "data/members.log", kFine + "\r\n\r\n");
  std::filesystem::create_hard_link(dir / "data/members.log", dir / "members.log");
  const std::string hardLinked = Check(dir.path()).out;
  EXPECT_NE(hardLinked.find("ends with 2 empty lines"), std::string::npos) << hardLinked;
  EXPECT_EQ(hardLinked.find("delete them with"), std::string::npos) << hardLinked;
}

// Blocks whose own last lines are empty: those lines are the block's, read
// with it, and worth no warning; only the empty lines past the last block
// are, and the command deletes those alone, so that the next block the board
// appends still starts at a block's first line.
TEST(Warnings, TheLastBlocksOwnEmptyLinesAreNotPastIt) {
  std::string blocks;
  for (const char* name : {"Olga Hart", "Doug Smith", "Ann Lee"}) {
    std::vector<std::string> lines = testing::MemberBlockLines({.date = "02/19/93", .name = name, .amount = "$5"});
    lines[11] = "";
    lines[12] = " ";
    for (const std::string& line : lines) blocks += line + "\r\n";
  }
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config()));
  WriteFile(dir / "members.log", blocks);
  ProgramResult clean = Check(dir.path());
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_TRUE(clean.out.ends_with("\nNo warnings.\n")) << clean.out;

  WriteFile(dir / "members.log", blocks + "\r\n\n");
  const std::string said = Check(dir.path()).out;
  EXPECT_NE(said.find("the member log members.log ends with 2 empty lines: the ASCII and WILDCAT bulletins read "
                      "them as 1 more member"),
            std::string::npos)
      << said;
  const std::string lead = "; delete them with: ";
  ASSERT_NE(said.find(lead), std::string::npos) << said;
  std::string command = said.substr(said.find(lead) + lead.size());
  command = command.substr(0, command.find('\n'));
  ProgramOptions options;
  options.binary = "/bin/sh";
  options.args = {"-c", command};
  EXPECT_EQ(RunQuilltop(dir.path(), options).status, 0) << command;
  EXPECT_EQ(ReadFile(dir / "members.log"), blocks) << command;

  // Past lines that a CR alone ends are no lines to sed: no command.
  WriteFile(dir / "members.log", blocks + "\r\r\n");
  const std::string crs = Check(dir.path()).out;
  EXPECT_NE(crs.find("ends with 2 empty lines"), std::string::npos) << crs;
  EXPECT_EQ(crs.find("delete them with"), std::string::npos) << crs;
}

// A Quilltop.cfg that the disk spells otherwise is named so.
TEST(Warnings, NameQuilltopCfgAsTheDiskSpellsIt) {
  TempDir dir;
  WriteFile(dir / "QUILLTOP.CFG", ConfigText(Config("members.log", "DATES")));
  WriteFile(dir / "members.log", kFine);
  ProgramResult check = Check(dir.path());
  EXPECT_TRUE(check.out.starts_with("QUILLTOP.CFG in " + dir.path() + ", as a run reads it:\n")) << check.out;
  EXPECT_NE(check.out.find("(line 10 of QUILLTOP.CFG) is none of"), std::string::npos) << check.out;
  ProgramResult run = RunQuilltop(dir.path());
  EXPECT_NE(run.err.find("(line 10 of QUILLTOP.CFG) is none of"), std::string::npos) << run.err;
}

// What a run now reads as its users mean it is nothing to warn of: blanks
// after a value, a Notepad Quilltop.cfg, member logs with LF or mixed line
// ends, a byte-order mark or UTF-8 names.
TEST(Warnings, NoneForWhatARunReadsAsMeant) {
  auto lfOnly = [](const std::string& crlf) {
    std::string lf;
    for (char c : crlf) {
      if (c != '\r') lf += c;
    }
    return lf;
  };
  const std::string bomConfig = "\xEF\xBB\xBF" + ConfigText(Config());
  const std::string utf8Log = Log({"Jos\xC3\xA9 M\xC3\xBCller", "\xC5\x81ukasz", "Ann Lee"});
  const struct {
    const char* what;
    std::string config;
    std::string log;
  } boards[] = {
      {"blanks after the listing and a path",
       ConfigText({"members.log \t", "Y", "newmem.ans ", "N", "", "N", "", "N", "", "DATE "}), kFine},
      {"a Quilltop.cfg with a byte-order mark", bomConfig, kFine},
      {"an LF-only log", ConfigText(Config()), lfOnly(kFine)},
      {"a log with a block appended with LF", ConfigText(Config()), kFine + lfOnly(Log({"Bob Ray"}))},
      {"a log with a byte-order mark", ConfigText(Config()), "\xEF\xBB\xBF" + kFine},
      {"a log with UTF-8 names", ConfigText(Config()), utf8Log},
  };
  for (const auto& b : boards) {
    TempDir dir;
    WriteFile(dir / "Quilltop.cfg", b.config);
    WriteFile(dir / "members.log", b.log);
    ProgramResult check = Check(dir.path());
    EXPECT_EQ(check.status, 0) << b.what << "\n" << check.out;
    EXPECT_TRUE(check.out.ends_with("\nNo warnings.\n")) << b.what << "\n" << check.out;
    ProgramResult run = RunQuilltop(dir.path());
    EXPECT_EQ(run.status, 0) << b.what;
    EXPECT_EQ(run.err, "") << b.what;
  }
}

// --check names the members it read as UTF-8 and the characters code page
// 437 has no byte of its own for; --log-encoding=cp437 reads none so.
TEST(Check, SaysWhichMembersWereReadAsUtf8) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config()));
  WriteFile(dir / "members.log", Log({"José Müller", "Ann Lee", "Łukasz Wałęsa", "Jos\x82", "Rene\u0301e ﬁ"}));
  ProgramOptions options;
  options.args = {"--check"};
  options.inChild = [] { ::setenv("LC_ALL", "C.UTF-8", 1); };
  ProgramResult check = RunQuilltop(dir.path(), options);
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(
      check.out.find("Member log members.log: 5 blocks of 13 lines\n"
                     "3 members read as UTF-8, each character as its code page 437 byte "
                     "(--log-encoding=cp437 keeps the bytes instead):\n"
                     "  block 1  José Müller\n"
                     "  block 3  Lukasz Walesa\n"
                     "  block 5  Renee ?\n"
                     "Characters replaced: U+0119 as e, U+0141 as L, U+0142 as l, U+0301 left out, U+FB01 as ?\n"),
      std::string::npos)
      << check.out;
  options.args = {"--check", "--log-encoding=cp437"};
  check = RunQuilltop(dir.path(), options);
  EXPECT_EQ(check.out.find("read as UTF-8"), std::string::npos) << check.out;
}

// A control byte in a name read as UTF-8 is no control byte in the report,
// as on the pages: the log's own escape sequences never reach the terminal.
TEST(Check, ShowsAUtf8NameWithoutItsControlBytes) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config()));
  WriteFile(dir / "members.log", Log({"Jos\x1b[2J\tM\u00fcller"}));
  ProgramResult check = Check(dir.path());
  EXPECT_EQ(check.out.find('\x1b'), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("  block 1  Jos [2J M"), std::string::npos) << check.out;
}

// The run's files and status are what they were without the warnings: the
// pages hold what the rules make of the log.
TEST(Warnings, LeaveTheRunsPagesAsTheRulesMakeThem) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config()));
  WriteFile(dir / "members.log", kFine + "\r\n");
  ProgramResult run = RunQuilltop(dir.path());
  ASSERT_EQ(run.status, 0);
  // The empty line read as one more member: the ASCII page's first row
  // holds Ann Lee and an empty place.
  const std::string ascii = ReadFile(dir / "newmem.asc");
  EXPECT_NE(ascii.find("Ann Lee"), std::string::npos);
  EXPECT_NE(run.err.find("which empties row 1 in half of their pages"), std::string::npos) << run.err;

  // Two members: the empty one and the place read after it at the log's
  // end make the first row, which then holds no member at all.
  WriteFile(dir / "members.log", Log({"Olga Hart", "Doug Smith"}) + "\r\n");
  run = RunQuilltop(dir.path());
  ASSERT_EQ(run.status, 0);
  // The page's seventh line, after the frame, the headings and the divider.
  std::string firstRow = ReadFile(dir / "newmem.asc");
  for (int line = 0; line < 6; ++line) firstRow.erase(0, firstRow.find("\r\n") + 2);
  firstRow.erase(firstRow.find("\r\n"));
  EXPECT_EQ(firstRow.find_first_not_of(" |"), std::string::npos) << firstRow;
  EXPECT_NE(run.err.find("which empties row 1 of their pages"), std::string::npos) << run.err;
}

// Empty lines at the end that hold spaces or tabs are told of as empty
// lines, and as nothing else: no block with empty fields, no labels of
// another width.
TEST(Warnings, BlanksAtTheEndAreOnlyEmptyLines) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config()));
  WriteFile(dir / "members.log", kFine + "\r\n \r\n\t\r\n");
  const std::string said = Check(dir.path()).out;
  EXPECT_NE(said.find("\nwarning: the member log members.log ends with 3 empty lines"), std::string::npos) << said;
  EXPECT_EQ(said.find("\nwarning: ", said.find("\nwarning: ") + 1), std::string::npos) << said;
}

// Also one whose unselected bulletins' paths are Windows paths or begin
// with blanks: no run uses them. And wide fields that push nothing: the last
// of a row, of a member the page does not show, or of a UTF-8 name that the
// page shows in fewer characters than its bytes.
TEST(Warnings, ACleanBoardSaysNothing) {
  // 16 members, of which a page of one member a row shows the newest 14.
  std::vector<std::array<std::string, 3>> sixteen(16, {"Ann Lee", "02/19/93", "$5"});
  sixteen[0][2] = "$10000.00";
  const std::pair<std::vector<std::string>, std::string> boards[] = {
      {Config(), kFine},
      {{"members.log", "Y", "newmem.ans", "N", "C:\\BBS\\NEWMEM.ASC", "n", "  newmem.rip", "Y", "newmem.bbs", "DATE"},
       kFine},
      {Config(), LogOf({{"Olga Hart", "09/19/93", "$5"}, {"Doug Smith", "09/20/2025", "$5"}})},
      {Only(3, "BOTH"), LogOf({{"Olga Hart", "09/19/2025", "$5"}})},
      {Only(2, "DATE"), kModernDates},
      {Only(1, "BOTH"), LogOf(sixteen)},
      {Only(1, "DATE"), Log({"Jos\xC3\xA9 M\xC3\xBCller A\xC3\xB1"
                             "ez"})},
  };
  for (const auto& [config, log] : boards) {
    TempDir dir;
    WriteFile(dir / "Quilltop.cfg", ConfigText(config));
    WriteFile(dir / "members.log", log);
    ProgramResult run = RunQuilltop(dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ProgramResult check = Check(dir.path());
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_TRUE(check.out.ends_with("\nNo warnings.\n")) << check.out;
  }
}

// A file a run would fail on ends --check with 1 too.
TEST(Check, SaysWhatARunWouldFailOn) {
  TempDir dir;
  ProgramResult noConfig = Check(dir.path());
  EXPECT_EQ(noConfig.status, 1);
  EXPECT_EQ(noConfig.out, "cannot open Quilltop.cfg in " + dir.path() +
                              ": No such file or directory: a run stops with its stop screen\n");
  WriteFile(dir / "Quilltop.cfg.txt", "");
  EXPECT_EQ(Check(dir.path()).out, "cannot open Quilltop.cfg in " + dir.path() +
                                       ": No such file or directory (Quilltop.cfg.txt is there: rename it "
                                       "Quilltop.cfg): a run stops with its stop screen\n");
  // One that is there but cannot be read is not taken for a missing one.
  std::filesystem::create_directory(dir / "Quilltop.cfg");
  EXPECT_EQ(Check(dir.path()).out,
            "cannot open Quilltop.cfg in " + dir.path() + ": Is a directory: a run stops with its stop screen\n");
  std::filesystem::remove(dir / "Quilltop.cfg");
  std::filesystem::remove(dir / "Quilltop.cfg.txt");
  WriteFile(dir / "Quilltop.cfg", ConfigText({"nosuch.log", "Y", "nodir/page", "N", "", "N", "", "N", "", "DATE"}));
  ProgramResult check = Check(dir.path());
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("NOSUCH.LOG does not exist: a run stops with its stop screen"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("\"NODIR/PAGE\"       refused: the directory NODIR does not exist: make it, or correct "
                           "line 3 of Quilltop.cfg\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("cannot open member log NOSUCH.LOG: No such file or directory"), std::string::npos);
  EXPECT_TRUE(check.out.ends_with("\nNo warnings, but a run would fail.\n")) << check.out;
}

// A member log on standard input that cannot be read, a directory there:
// --check ends with 1, as the run fails on it.
TEST(Check, SaysARunCannotReadADirectoryOnStandardInput) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("")));
  ProgramOptions options;
  options.inputFile = ".";  // the board's directory
  ProgramOptions check = options;
  check.args = {"--check"};
  ProgramResult report = RunQuilltop(dir.path(), check);
  EXPECT_EQ(report.status, 1) << report.out;
  ProgramResult run = RunQuilltop(dir.path(), options);
  EXPECT_NE(run.status, 0) << run.err;
}

// A file the plan refuses is said so on its own line, in the run's words,
// as the summary says the run ends: never as a file a run would replace or
// create; so is a page the run fails on once the plan has accepted it.
struct PlanLineCase {
  const char* name;
  std::vector<std::string> config;
  std::function<void(const TempDir&)> arrange;
  std::size_t line;  // of Quilltop.cfg, 1 to 10: the refused file's
  bool asRootOnly = false;
  bool refused = true;  // false: the plan accepts it, and the run fails on it
};

std::ostream& operator<<(std::ostream& os, const PlanLineCase& c) { return os << c.name; }

class PlanLine : public ::testing::TestWithParam<PlanLineCase> {};

TEST_P(PlanLine, SaysTheRefusalOnTheLineOfItsFile) {
  const PlanLineCase& c = GetParam();
  if (c.asRootOnly && geteuid() != 0) GTEST_SKIP() << "the rules for root";
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(c.config));
  WriteFile(dir / "members.log", kFine);
  c.arrange(dir);
  ProgramResult check = Check(dir.path());
  ProgramResult run = RunQuilltop(dir.path());
  ASSERT_TRUE(run.err.starts_with("quilltop: ")) << run.err;
  const std::string words = run.err.substr(10, run.err.find('\n') - 10);
  const std::string number = "\n" + std::string(c.line < 10 ? "  " : " ") + std::to_string(c.line) + "  ";
  const std::size_t at = check.out.find(number);
  ASSERT_NE(at, std::string::npos) << check.out;
  const std::string line = check.out.substr(at + 1, check.out.find('\n', at + 1) - at - 1);
  EXPECT_TRUE(line.ends_with(c.refused ? " refused: " + words : " " + words + ": a run fails on it")) << line << "\n"
                                                                                                      << words;
  EXPECT_NE(check.out.find("\na run ends with status " + std::to_string(run.status) + ": " + words + "\n"),
            std::string::npos)
      << check.out;
  if (!c.refused) {
    EXPECT_NE(check.out.find(" bulletin: not written, the run fails on it\n"), std::string::npos) << check.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanLine,
    ::testing::Values(PlanLineCase{"ARootPageDirectoryItsGroupMayWrite",
                                   {"members.log", "Y", "www/bulletins/newmem.ans", "N", "", "N", "", "N", "", "DATE"},
                                   [](const TempDir& dir) {
                                     std::filesystem::create_directories(dir / "www/bulletins");
                                     WriteFile(dir / "www/bulletins/newmem.ans", "an earlier page\r\n");
                                     ASSERT_EQ(chmod((dir / "www/bulletins").c_str(), 0775), 0);
                                   },
                                   3,
                                   true},
                      PlanLineCase{"TwoBulletinsOnOneFile",
                                   {"members.log", "N", "", "Y", "newmem.asc", "Y", "newmem.asc", "N", "", "DATE"},
                                   [](const TempDir&) {},
                                   7},
                      PlanLineCase{"ALogThatIsADirectory", Config("logs"),
                                   [](const TempDir& dir) { std::filesystem::create_directory(dir / "logs"); }, 1},
                      PlanLineCase{"APageInAMissingDirectory",
                                   {"members.log", "Y", "newmem.ans", "Y", "nodir/newmem.asc", "N", "", "N", "",
                                    "DATE"},
                                   [](const TempDir&) {},
                                   5},
                      // No one reads the FIFO: its open fails at once.
                      PlanLineCase{"APageOnAFifoThatNoOneReads",
                                   {"members.log", "Y", "newmem.ans", "N", "", "N", "", "Y", "pipe", "DATE"},
                                   [](const TempDir& dir) { ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0); },
                                   9,
                                   false,
                                   false}),
    [](const ::testing::TestParamInfo<PlanLineCase>& info) { return std::string(info.param.name); });

// A member whose working line is longer than reaches a page whole is
// listed as the page shows it: the last 254 bytes of its line, the front of
// the older member's name gone. An ASCII line in DATE is 6 spaces, the
// older member's name and date with 4 spaces between, " |  ", the newer's.
TEST(Check, ListsAMemberAsThePageCutsIt) {
  TempDir dir;
  const std::string name = std::string(110, 'a') + std::string(110, 'b');  // whole within its log line
  WriteFile(dir / "Quilltop.cfg", ConfigText({"members.log", "N", "", "Y", "newmem.asc", "N", "", "N", "", "DATE"}));
  WriteFile(dir / "members.log", testing::MemberBlock({.date = "02/19/93", .name = name, .amount = "$5"}) +
                                     testing::MemberBlock({.date = "02/20/93", .name = "Ann Lee", .amount = "$5"}));
  const std::size_t line = 6 + name.size() + 4 + 8 + 4 + 17 + 4 + 8;
  const std::string shown = name.substr(line - 254 - 6);
  ProgramResult check = Check(dir.path());
  EXPECT_NE(check.out.find("ASCII bulletin newmem.asc lists 2 members, newest first:\n  1  " + shown +
                           "  02/19/93  |  Ann Lee            02/20/93\n"),
            std::string::npos)
      << check.out;
  ASSERT_EQ(RunQuilltop(dir.path()).status, 0);
  const std::string page = ReadFile(dir / "newmem.asc");
  EXPECT_NE(page.find(shown + "    02/19/93 |  Ann Lee"), std::string::npos) << page;
  EXPECT_EQ(page.find("a" + shown), std::string::npos) << page;
}

// Under a listing that names no ListingMode the RIP page is made of the
// Rip.dat an earlier run left, its newest 15 lines newest first: --check
// lists them as the page's rows.
TEST(Check, ListsTheRipLabelsOfAnEarlierRipDat) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(Config("members.log", "WEEKLY")));
  WriteFile(dir / "members.log", kFine);
  std::string rip;
  for (int i = 1; i <= 17; ++i) rip += "Label " + std::to_string(i) + "\r\n";
  WriteFile(dir / "Rip.dat", rip);
  std::string expected =
      "\nRIP bulletin newmem.rip lists 15 lines of the Rip.dat that an earlier run left, newest "
      "first:\n";
  for (int row = 1; row <= 15; ++row) {
    expected += std::string(row < 10 ? "  " : " ") + std::to_string(row) + "  Label " + std::to_string(18 - row) + "\n";
  }
  ProgramResult check = Check(dir.path());
  EXPECT_NE(check.out.find(expected + "\n"), std::string::npos) << check.out;

  WriteFile(dir / "Rip.dat", "Label 1\r\nLabel 2\r\n");
  EXPECT_NE(Check(dir.path())
                .out.find("\nRIP bulletin newmem.rip lists 2 lines of the Rip.dat that an earlier run "
                          "left, newest first:\n  1  Label 2\n  2  Label 1\n    rows 3 to 15 stay "
                          "empty\n"),
            std::string::npos);
}

// The plan's refusals in the run's words: the one a run ends with, with its
// status, and the ones it would meet once that is mended, in the order that
// decides (ANSI, ASCII, RIP, WILDCAT, the member log).
TEST(Check, SaysTheRefusalsOfTheRunsPlan) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg",
            ConfigText({"ans.dat", "Y", "newmem.ans", "Y", "NEWMEM.ANS", "N", "", "Y", "x/", "DATE"}));
  ProgramResult check = Check(dir.path());
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("\n\na run ends with status 5: line 5 (ASCII bulletin) names the ANSI bulletin of line "
                           "3: give the bulletin another name\n"
                           "and also, with status 3: cannot create X/: a path that ends in \"/\", \".\" or \"..\" "
                           "names no file\n"
                           "and also, with status 5: line 1 (member log) names Ans.dat, a working file of the run: "
                           "give the member log another name\n"),
            std::string::npos)
      << check.out;
  for (const char* page : {"ANSI", "ASCII", "WILDCAT"}) {
    EXPECT_NE(check.out.find(std::string("\n") + page + " bulletin: not written, the run ends before it\n"),
              std::string::npos)
        << page;
  }
  EXPECT_EQ(testing::RunQuilltop(dir.path()).status, 5);
}

// The example board: its report, built here from its member log by the
// rules of each page.
TEST(Check, ReportsTheExampleBoard) {
  TempDir dir;
  for (const char* name : {"Quilltop.cfg", "members.log"}) {
    WriteFile(dir / name, ReadFile(std::string(QUILLTOP_EXAMPLE_BOARD) + "/" + name));
  }
  // The members of the log, oldest first: date on line 2, name on line 3.
  struct Member {
    std::string name, date;
  };
  std::vector<Member> members;
  const std::string log = ReadFile(dir / "members.log");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  for (std::size_t b = 0; b + 13 <= lines.size(); b += 13) {
    members.push_back({lines[b + 2].substr(13), lines[b + 1].substr(13)});
  }
  ASSERT_EQ(members.size(), 40u);

  auto pad = [](std::string s, std::size_t w) { return s.size() < w ? s + std::string(w - s.size(), ' ') : s; };
  auto number = [](std::size_t n) { return (n < 10 ? "  " : " ") + std::to_string(n) + "  "; };
  std::string expected = "Quilltop.cfg in " + dir.path() +
                         ", as a run reads it:\n"
                         "  1  member log    \"MEMBERS.LOG\"      found as members.log\n"
                         "  2  ANSI flag     \"Y\"                selected\n"
                         "  3  ANSI path     \"NEWMEM.ANS\"       to be created as newmem.ans\n"
                         "  4  ASCII flag    \"Y\"                selected\n"
                         "  5  ASCII path    \"NEWMEM.ASC\"       to be created as newmem.asc\n"
                         "  6  RIP flag      \"Y\"                selected\n"
                         "  7  RIP path      \"NEWMEM.RIP\"       to be created as newmem.rip\n"
                         "  8  WILDCAT flag  \"Y\"                selected\n"
                         "  9  WILDCAT path  \"NEWMEM.BBS\"       to be created as newmem.bbs\n"
                         " 10  listing       \"DATE\"             name and date, 28 members to a page (RIP: 15)\n"
                         "\n"
                         "Member log members.log: 40 blocks of 13 lines\n";
  struct Page {
    const char* name;
    const char* file;
    std::size_t nameWidth;
    std::size_t perRow;
    std::size_t rows;
  };
  for (const Page& page : {Page{"ANSI", "newmem.ans", 19, 2, 14}, Page{"ASCII", "newmem.asc", 17, 2, 14},
                           Page{"RIP", "newmem.rip", 17, 1, 15}, Page{"WILDCAT", "newmem.bbs", 19, 2, 14}}) {
    expected += "\n" + std::string(page.name) + " bulletin " + page.file + " lists " +
                std::to_string(page.rows * page.perRow) + " members, newest first:\n";
    for (std::size_t row = 1; row <= page.rows; ++row) {
      std::size_t newest = members.size() - (row - 1) * page.perRow;  // one past the row's newer member
      std::string line = number(row);
      for (std::size_t m = newest - page.perRow; m < newest; ++m) {
        if (m > newest - page.perRow) line += "  |  ";
        line += pad(members[m].name, page.nameWidth) + "  " + members[m].date;
      }
      expected += line + "\n";
    }
  }
  // Its one name of 28 characters pushes its row on the text pages.
  expected +=
      "\nwarning: names of 28 characters push the rows 9 columns right on the ANSI and WILDCAT bulletins, whose name "
      "columns hold 19 (the newest is block 17)\n"
      "warning: names of 28 characters push the rows 11 columns right on the ASCII bulletin, whose name columns hold "
      "17 (the newest is block 17)\n";

  ProgramResult check = Check(dir.path());
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, expected);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "--check writes nothing";
}

// What the report shows of the board (values, paths, names, members) never
// sends its control bytes to the terminal: each is "?", as a run's words on
// standard error show them.
TEST(CheckReport, ShowsNoControlByteFromTheBoard) {
  TempDir dir;
  const std::string escape = "\x1b]0;PWNED\a\x1b[2J";
  std::vector<std::string> config = Config("members.log" + escape);
  config[2] = "newmem.ans" + escape;
  config[8] = "newmem.bbs" + escape;
  WriteFile(dir / "Quilltop.cfg", ConfigText(config));
  WriteFile(dir / "members.log", Log({"Olga\x1b[31mHart", "Ann\x07Lee\x7f"}));
  ProgramResult check = Check(dir.path());
  for (char c : check.out) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 32 && c != '\n') << "byte " << int(byte) << " in:\n" << check.out;
    EXPECT_NE(byte, 127) << check.out;
  }
  EXPECT_NE(check.out.find("?]0;PWNED??[2J"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace quilltop
