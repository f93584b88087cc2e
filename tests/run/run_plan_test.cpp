// The run's plan: boards on which a run would write one of its files over
// another, or a bulletin at a path that names no file, are refused before
// anything is written. Each case runs the built program on a board whose
// files all hold known bytes, and every one of them still holds them after.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/device_node.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::DirectoryFiles;
using testing::ProgramResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string Log() {
  std::string log;
  for (const char* name : {"Olga Hart", "Doug Smith", "Ann Lee"}) {
    log += testing::MemberBlock({.date = "02/19/93", .name = name, .amount = "$5"});
  }
  return log;
}

struct RefusedCase {
  const char* name;
  std::array<std::string, 5> paths;  // ANSI, ASCII, RIP, WILDCAT, the member log
  std::function<void(const TempDir&)> arrange;
  int status;
  std::string words;  // the plain-words line after "quilltop: "
  std::string mode = "DATE";
  const char* input = nullptr;  // a file of the board on standard input
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

// The pages of an earlier run, and what an earlier run left: its working
// files and Regs.dat.
void EarlierRun(const TempDir& dir) {
  for (const char* name : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "Ans.dat", "Asc.dat", "Rip.dat",
                           "Wc.dat", "Regs.dat"}) {
    WriteFile(dir / name, std::string("an earlier run's ") + name + "\r\n");
  }
}

void FreshBoard(const TempDir&) {}

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, BeforeAnythingIsWritten) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  const std::array<std::string, 5>& p = c.paths;
  WriteFile(dir / "Quilltop.cfg", ConfigText({p[4], "Y", p[0], "Y", p[1], "Y", p[2], "Y", p[3], c.mode}));
  WriteFile(dir / "members.log", Log());
  c.arrange(dir);
  const std::map<std::string, std::string> before = DirectoryFiles(dir.path());

  testing::ProgramOptions options;
  if (c.input != nullptr) options.inputFile = c.input;
  ProgramResult run = testing::RunQuilltop(dir.path(), options);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out.substr(0, 18), "Runtime error 00" + std::to_string(c.status) + " ") << run.out;
  // The plain words first; warnings may follow.
  EXPECT_TRUE(run.err.starts_with("quilltop: " + c.words + "\n")) << run.err;
  EXPECT_EQ(DirectoryFiles(dir.path()), before) << "a file was written, made or lost";
}

const std::array<std::string, 5> kPaths = {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "members.log"};

std::array<std::string, 5> With(std::size_t at, const std::string& path, std::array<std::string, 5> paths = kPaths) {
  paths[at] = path;
  return paths;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        // Paths that name no file.
        RefusedCase{"TheLogWithASlash", With(0, "members.log/"), EarlierRun, 3,
                    "cannot create members.log/: a path that ends in \"/\", \".\" or \"..\" names no file"},
        RefusedCase{"TheConfigurationWithASlash", With(1, "quilltop.cfg/"), EarlierRun, 3,
                    "cannot create Quilltop.cfg/: a path that ends in \"/\", \".\" or \"..\" names no file"},
        RefusedCase{"AWorkingFileWithASlash", With(2, "ans.dat/"), EarlierRun, 3,
                    "cannot create Ans.dat/: a path that ends in \"/\", \".\" or \"..\" names no file"},
        RefusedCase{"ANewFileWithASlash", With(3, "x.ans/"), FreshBoard, 3,
                    "cannot create X.ANS/: a path that ends in \"/\", \".\" or \"..\" names no file"},
        RefusedCase{"TheDirectoryItself", With(0, "."), EarlierRun, 3,
                    "cannot create .: a path that ends in \"/\", \".\" or \"..\" names no file"},
        RefusedCase{"ADirectoryAbove", With(1, "pages/.."),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::create_directory(dir / "pages");
                    },
                    3, "cannot create pages/..: a path that ends in \"/\", \".\" or \"..\" names no file"},
        // The run's own files that do not exist yet; under a listing that
        // names no ListingMode, only the RIP page is written, and the log is
        // not read.
        RefusedCase{"AWorkingFileToBeMade", With(0, "WC.DAT"), FreshBoard, 5,
                    "line 3 (ANSI bulletin) names Wc.dat, a working file of the run: give the bulletin another name"},
        RefusedCase{"RegsDatToBeMade", With(2, "regs.dat"), FreshBoard, 5,
                    "line 7 (RIP bulletin) names Regs.dat, a working file of the run: give the bulletin another name"},
        RefusedCase{"RegsDatAsTheDiskSpellsIt", With(2, "regs.dat"),
                    [](const TempDir& dir) { WriteFile(dir / "REGS.DAT", ""); }, 5,
                    "line 7 (RIP bulletin) names REGS.DAT, a working file of the run: give the bulletin another name"},
        RefusedCase{
            "TheLockFileToBeMade", With(1, "quilltop.lck"), FreshBoard, 5,
            "line 5 (ASCII bulletin) names Quilltop.lck, the lock file of the run: give the bulletin another name"},
        RefusedCase{"TheMissingLog", With(2, "members.log"),
                    [](const TempDir& dir) { std::filesystem::remove(dir / "members.log"); }, 5,
                    "line 7 (RIP bulletin) names the member log of line 1: give the bulletin another name", "LIST"},
        // A page that is a symbolic link to one of them, which a create
        // through the link would make.
        RefusedCase{"APageLinkedToAWorkingFileToBeMade", kPaths,
                    [](const TempDir& dir) { std::filesystem::create_symlink("Wc.dat", dir / "newmem.ans"); }, 5,
                    "line 3 (ANSI bulletin) names Wc.dat, a working file of the run: give the bulletin another name"},
        RefusedCase{"APageLinkedToTheMissingLog", kPaths,
                    [](const TempDir& dir) {
                      std::filesystem::remove(dir / "members.log");
                      std::filesystem::create_symlink("members.log", dir / "newmem.rip");
                    },
                    5, "line 7 (RIP bulletin) names the member log of line 1: give the bulletin another name", "LIST"},
        // Two bulletins, one file.
        RefusedCase{"TwoPagesOneName", With(3, "NEWMEM.ANS"), EarlierRun, 5,
                    "line 9 (WILDCAT bulletin) names the ANSI bulletin of line 3: give the bulletin another name"},
        RefusedCase{"TwoPagesOneHardLink", With(1, "second.ans"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::create_hard_link(dir / "newmem.ans", dir / "second.ans");
                    },
                    5, "line 5 (ASCII bulletin) names the ANSI bulletin of line 3: give the bulletin another name"},
        RefusedCase{"TwoPagesThroughADirectoryLink", With(2, "here/NEWMEM.ANS"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::create_directory_symlink(".", dir / "here");
                    },
                    5, "line 7 (RIP bulletin) names the ANSI bulletin of line 3: give the bulletin another name"},
        // The member log, a working file.
        RefusedCase{"TheLogIsAWorkingFile", With(4, "Ans.dat"), EarlierRun, 5,
                    "line 1 (member log) names Ans.dat, a working file of the run: give the member log another name"},
        RefusedCase{"TheLogIsRegsDat", With(4, "regs.dat"), EarlierRun, 5,
                    "line 1 (member log) names Regs.dat, a working file of the run: give the member log another name"},
        // A missing directory is found before the first page is written.
        RefusedCase{"AMissingDirectory", With(2, "nodir/newmem.rip"), EarlierRun, 3,
                    "the directory NODIR does not exist: make it, or correct line 7 of Quilltop.cfg"},
        RefusedCase{"AMissingDirectoryOfADirectory", With(0, "www/bulletinz/newmem.ans"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::create_directory(dir / "www");
                    },
                    3, "the directory www/BULLETINZ does not exist: make it, or correct line 3 of Quilltop.cfg"},
        RefusedCase{"ALinkIntoAMissingDirectory", With(1, "newmem.asc"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::remove(dir / "newmem.asc");
                      std::filesystem::create_symlink("nodir/newmem.asc", dir / "newmem.asc");
                    },
                    3, "the directory nodir does not exist: make it, or correct line 5 of Quilltop.cfg"},
        RefusedCase{"ADirectoryThatIsAFile", With(1, "members.log/newmem.asc"), EarlierRun, 3,
                    "cannot create members.log/newmem.asc: Not a directory"},
        // A NUL byte ends the name the system would be given: refused
        // before the missing log's stop screen too.
        RefusedCase{"ANulInAPathBeforeAMissingLog", With(2, std::string("newmem.rip\0", 11)),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::remove(dir / "members.log");
                    },
                    3, "cannot create NEWMEM.RIP?: a path that holds a NUL byte names no file"},
        // The lock file as the member log: made empty by the run itself.
        RefusedCase{
            "TheLogIsTheLockFileToBeMade", With(4, "quilltop.lck"), FreshBoard, 5,
            "line 1 (member log) names Quilltop.lck, the lock file of the run: give the member log another name"},
        // The member log on standard input, which is one of the run's files.
        RefusedCase{"StandardInputIsAWorkingFile", With(4, ""), EarlierRun, 5,
                    "line 1 (member log on standard input) names Asc.dat, a working file of the run: give the member "
                    "log another name",
                    "DATE", "Asc.dat"},
        RefusedCase{"StandardInputIsTheConfiguration", With(4, ""), EarlierRun, 5,
                    "line 1 (member log on standard input) names Quilltop.cfg, the run's configuration: give the "
                    "member log another name",
                    "AMOUNT", "Quilltop.cfg"},
        RefusedCase{"StandardInputIsTheLockFile", With(4, ""),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      WriteFile(dir / "Quilltop.lck", "");
                    },
                    5,
                    "line 1 (member log on standard input) names Quilltop.lck, the lock file of the run: give the "
                    "member log another name",
                    "DATE", "Quilltop.lck"},
        RefusedCase{"StandardInputIsABulletin", With(4, ""), EarlierRun, 5,
                    "line 7 (RIP bulletin) names the member log on standard input of line 1: give the bulletin "
                    "another name",
                    "BOTH", "newmem.rip"},
        // A name that a page's stage would clear away as a temporary page an
        // ended run left: "." + the page's name + "." + six letters or
        // digits in the page's directory, links followed, in any case.
        RefusedCase{"TheLogHasATemporaryNameOfAPage", With(4, ".newmem.ans.oldlog"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      WriteFile(dir / ".newmem.ans.oldlog", Log());
                    },
                    5,
                    "line 1 (member log) names a temporary file of the ANSI bulletin of line 3: give the member log "
                    "another name"},
        RefusedCase{"APageHasATemporaryNameOfALaterPage", With(0, ".newmem.asc.AAAAAA"), FreshBoard, 5,
                    "line 3 (ANSI bulletin) names a temporary file of the ASCII bulletin of line 5: give the bulletin "
                    "another name"},
        RefusedCase{"APageLinkedToATemporaryNameOfALaterPage", With(0, "x.ans"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      WriteFile(dir / ".newmem.asc.AAAAAA", "an earlier page\r\n");
                      std::filesystem::create_symlink(".newmem.asc.AAAAAA", dir / "x.ans");
                    },
                    5,
                    "line 3 (ANSI bulletin) names a temporary file of the ASCII bulletin of line 5: give the bulletin "
                    "another name"},
        RefusedCase{"TheLogHasATemporaryNameOfAPageBehindALink", With(4, "pages/.real.bbs.zz9zz9"),
                    [](const TempDir& dir) {
                      EarlierRun(dir);
                      std::filesystem::create_directory(dir / "pages");
                      WriteFile(dir / "pages/Real.bbs", "an earlier page\r\n");
                      WriteFile(dir / "pages/.real.bbs.zz9zz9", Log());
                      std::filesystem::remove(dir / "newmem.bbs");
                      std::filesystem::create_symlink("pages/Real.bbs", dir / "newmem.bbs");
                    },
                    5,
                    "line 1 (member log) names a temporary file of the WILDCAT bulletin of line 9: give the member "
                    "log another name"},
        // The first in the run's order decides; within a bulletin a path
        // that names no file before a clash.
        RefusedCase{"TheFirstFormatDecides", With(1, "x/", With(0, "ans.dat")), EarlierRun, 5,
                    "line 3 (ANSI bulletin) names Ans.dat, a working file of the run: give the bulletin another name"},
        RefusedCase{"AClashCountsAtTheLaterPage", With(3, "newmem.asc", With(2, "nodir/x")), EarlierRun, 3,
                    "the directory NODIR does not exist: make it, or correct line 7 of Quilltop.cfg"},
        RefusedCase{"ThePagesBeforeTheLog", With(4, "wc.dat", With(3, "newmem.ans")), EarlierRun, 5,
                    "line 9 (WILDCAT bulletin) names the ANSI bulletin of line 3: give the bulletin another name"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A member log path that ends in "/" names no file: the log cannot be
// opened, for a run as root (whose rules look names up one directory at a
// time) as for any other.
TEST(Plan, LeavesALogWithASlashToItsStopScreen) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText({"members.log/", "Y", "newmem.ans", "N", "", "N", "", "N", "", "DATE"}));
  WriteFile(dir / "members.log", Log());
  ProgramResult run = testing::RunQuilltop(dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quilltop: cannot open member log members.log/: Not a directory\n");
  EXPECT_FALSE(testing::FileExists(dir / "newmem.ans"));
}

// A file of the plan that has the name of a page's temporary file, yet no
// name the plan could refuse (the standard input), stays where the page's
// stage clears away what an ended run left beside the page.
TEST(Plan, KeepsItsFilesWhereItClearsLeftTemporaryPages) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText({"", "Y", "newmem.ans", "N", "", "N", "", "N", "", "DATE"}));
  WriteFile(dir / ".newmem.ans.oldlog", Log());
  WriteFile(dir / ".newmem.ans.Ab3dE9", "a killed run's page");
  testing::ProgramOptions options;
  options.inputFile = ".newmem.ans.oldlog";
  ProgramResult run = testing::RunQuilltop(dir.path(), options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFile(dir / "newmem.ans").find("Ann Lee"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / ".newmem.ans.oldlog"), Log());
  EXPECT_FALSE(testing::FileExists(dir / ".newmem.ans.Ab3dE9"));
}

// What the plan does not refuse: the standard output twice, a character
// device twice, and the member log that Quilltop.cfg names too.
TEST(Plan, LetsStreamsAndDevicesBe) {
  TempDir dir;
  if (!testing::MakeDeviceNode(dir / "null", testing::DeviceNode::kNull)) GTEST_SKIP() << "makes a device as root";
  WriteFile(dir / "Quilltop.cfg", ConfigText({"members.log", "Y", "", "Y", "", "Y", "null", "Y", "NULL", "DATE"}));
  WriteFile(dir / "members.log", Log());
  ProgramResult run = testing::RunQuilltop(dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Ann Lee"), std::string::npos);
}

// Boards the plan lets be: the run ends with 0, makes (or writes again) the
// files named and no other, and leaves every other file as it was.
struct LetCase {
  const char* name;
  std::vector<std::string> config;
  std::function<void(const TempDir&)> arrange;
  std::set<std::string> written;
};

std::ostream& operator<<(std::ostream& os, const LetCase& c) { return os << c.name; }

class LetBe : public ::testing::TestWithParam<LetCase> {};

TEST_P(LetBe, WritesOnlyItsPages) {
  const LetCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(c.config));
  WriteFile(dir / "members.log", Log());
  c.arrange(dir);
  std::map<std::string, std::string> before = DirectoryFiles(dir.path());

  ProgramResult run = testing::RunQuilltop(dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::map<std::string, std::string> after = DirectoryFiles(dir.path());
  for (const std::string& name : c.written) {
    EXPECT_TRUE(after.contains(name)) << name << " not made";
    before.erase(name);
    after.erase(name);
  }
  EXPECT_EQ(after, before) << "a file was written, made or lost";
}

INSTANTIATE_TEST_SUITE_P(Cases, LetBe,
                         ::testing::Values(
                             // Quilltop.cfg is no file of the run's that reading would spoil.
                             LetCase{"ALogThatNamesTheConfiguration",
                                     {"quilltop.cfg", "Y", "newmem.ans", "N", "", "N", "", "N", "", "DATE"},
                                     FreshBoard,
                                     {"newmem.ans", "Ans.dat", "Regs.dat", "Quilltop.lck"}},
                             // Under a listing that names no ListingMode the log is not read,
                             // so not judged either: a device that never ends is no refusal.
                             LetCase{"ADeviceAsTheLogUnderNoListing",
                                     {"/DEV/ZERO", "N", "", "N", "", "Y", "newmem.rip", "N", "", "LIST"},
                                     FreshBoard,
                                     {"newmem.rip", "Regs.dat", "Quilltop.lck"}},
                             // A page selected that no listing writes: nothing is written, so no
                             // lock is taken and no lock file made, nor one that is no file
                             // refused.
                             LetCase{"APageThatNoListingWrites",
                                     {"members.log", "Y", "newmem.ans", "N", "", "N", "", "N", "", "LIST"},
                                     FreshBoard,
                                     {}},
                             LetCase{"APageThatNoListingWritesBesideALockFileThatIsADirectory",
                                     {"members.log", "Y", "newmem.ans", "N", "", "N", "", "N", "", "LIST"},
                                     [](const TempDir& dir) {
                                       std::filesystem::create_directory(dir / "Quilltop.lck");
                                     },
                                     {}}),
                         [](const ::testing::TestParamInfo<LetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
