// `quilltop --check` and then a run, on boards of many shapes: the status
// and the words that --check says a run ends with are the run's, and the
// members it says each bulletin lists are the ones the run's page lists; a
// page it does not list is not written. Its lines agree with its summary: a
// file a line says the plan refuses is among the refusals the summary
// gives, and no line says that a run writes a page that it does not.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/device_node.h"
#include "support/member_block.h"
#include "support/nobody.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::DirectoryFiles;
using testing::NumberedMembers;
using testing::FileExists;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The distinct members a page names.
std::size_t MembersOn(const std::string& page) {
  std::set<std::string> names;
  const std::regex name("Member [0-9][0-9]");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert(it->str());
  }
  return names.size();
}

struct Board {
  // Member log, then the four flags and paths, then the listing.
  std::vector<std::string> config;
  std::function<void(const TempDir&)> arrange = [](const TempDir&) {};
  bool asRootOnly = false;
  // --check and the run as nobody, the board given to nobody (needs root):
  // an ordinary user, whom the system's own access checks refuse.
  bool asNobody = false;
  // A file of the board that --check and the run have on standard input.
  const char* input = nullptr;
};

struct AgreeCase {
  const char* name;
  Board board;
  std::optional<int> status = std::nullopt;  // the run's, where the case holds it to one
};

std::ostream& operator<<(std::ostream& os, const AgreeCase& c) { return os << c.name; }

// A board of 20 members with the earlier pages of its four usual names.
void Prepare(const TempDir& dir, const Board& board) {
  WriteFile(dir / "Quilltop.cfg", ConfigText(board.config));
  WriteFile(dir / "members.log", NumberedMembers(20));
  for (const char* page : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"}) {
    WriteFile(dir / page, "an earlier page\r\n");
  }
  board.arrange(dir);
}

// --check's report and the run's result.
struct CheckAndRun {
  ProgramResult report;
  ProgramResult run;
};

CheckAndRun ExpectCheckAgreesWithTheRun(const Board& board) {
  TempDir dir;
  Prepare(dir, board);
  ProgramOptions options;
  if (board.input != nullptr) options.inputFile = board.input;
  if (board.asNobody) {
    const testing::Nobody nobody;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      EXPECT_EQ(lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0) << entry.path();
    }
    EXPECT_EQ(lchown(dir.path().c_str(), nobody.uid, nobody.gid), 0);
    options.binary = testing::ReachableQuilltopBinary();
    options.inChild = [nobody] {
      if (!nobody.Become()) _exit(122);
    };
  }
  ProgramOptions check = options;
  check.args = {"--check"};
  ProgramResult report = testing::RunQuilltop(dir.path(), check);
  const std::map<std::string, std::string> before = DirectoryFiles(dir.path());
  ProgramResult run = testing::RunQuilltop(dir.path(), options);
  SCOPED_TRACE(report.out + run.out + run.err);

  int predicted = 0;
  std::smatch m;
  if (std::regex_search(report.out, m, std::regex("\na run ends with status ([0-9]+): ([^\n]*)\n"))) {
    predicted = std::stoi(m[1]);
    // The run's words come first on its standard error.
    EXPECT_TRUE(run.err.starts_with("quilltop: " + m[2].str() + "\n")) << m[2];
  }
  EXPECT_EQ(run.status, predicted);
  if (predicted != 0) {
    EXPECT_EQ(report.status, 1);
  }

  // The lines of the paths, one for each of the ten values.
  std::vector<std::string> lines;
  for (std::size_t at = report.out.find('\n') + 1; lines.size() < 10; at = report.out.find('\n', at) + 1) {
    lines.push_back(report.out.substr(at, report.out.find('\n', at) - at));
  }
  // The refusals of the summary: the one the run ends with, and the others.
  std::set<std::string> refusals;
  const std::regex refusal("\n(?:a run ends with|and also, with) status [0-9]+: ([^\n]*)");
  for (auto it = std::sregex_iterator(report.out.begin(), report.out.end(), refusal); it != std::sregex_iterator();
       ++it) {
    refusals.insert((*it)[1].str());
  }
  for (const std::string& line : lines) {
    const std::size_t refused = line.find(" refused: ");
    if (refused != std::string::npos) {
      EXPECT_EQ(refusals.count(line.substr(refused + 10)), 1u) << line;
    }
  }
  // A page the run ends before, or that a listing of no ListingMode leaves
  // as it is (all but the RIP page).
  const std::array<const char*, 4> formats = {"ANSI", "ASCII", "RIP", "WILDCAT"};
  const bool noListing = lines[9].find("none of DATE, AMOUNT and BOTH") != std::string::npos;
  for (std::size_t f = 0; f < formats.size(); ++f) {
    if (report.out.find(std::string("\n") + formats[f] + " bulletin: not written, the run ends before it\n") ==
            std::string::npos &&
        !(noListing && f != 2)) {
      continue;
    }
    const std::string& line = lines[2 + 2 * f];
    EXPECT_EQ(line.find("which a run replaces"), std::string::npos) << line;
    EXPECT_EQ(line.find("to be created as"), std::string::npos) << line;
  }

  // Each page --check lists, with the count of its members; the run wrote it.
  std::set<std::string> listed;
  const std::regex lists("\n(ANSI|ASCII|RIP|WILDCAT) bulletin (\\S+) lists ([0-9]+) members?");
  for (auto it = std::sregex_iterator(report.out.begin(), report.out.end(), lists); it != std::sregex_iterator();
       ++it) {
    const std::string path = (*it)[2];
    if (path == "on" || std::filesystem::is_character_file(dir / path)) continue;  // the standard output, a device
    // By its name in the board directory, where it is there (HERE/ is a
    // link to the board directory itself).
    const std::filesystem::path file = std::filesystem::weakly_canonical(dir / path);
    if (file.parent_path() == std::filesystem::canonical(dir.path())) listed.insert(file.filename().string());
    EXPECT_EQ(MembersOn(ReadFile(dir / path)), std::stoul((*it)[3])) << path;
  }
  // A RIP page made from the Rip.dat an earlier run left shows the lines
  // --check lists of it.
  bool ripFromEarlier = false;
  if (std::regex_search(report.out, m, std::regex("\nRIP bulletin (\\S+) lists ([0-9]+) lines? of the Rip.dat "))) {
    ripFromEarlier = true;
    if (!m[1].str().starts_with("/")) {
      EXPECT_EQ(MembersOn(ReadFile(dir / m[1].str())), std::stoul(m[2])) << m[1];
    }
  }
  // Every page it does not list, nor says is made from Rip.dat, stays.
  for (const auto& [name, bytes] : before) {
    if (listed.count(name) != 0 || (ripFromEarlier && name == "newmem.rip")) continue;
    if (name.ends_with(".dat") || name.ends_with(".DAT")) continue;  // the run's own scratch files
    if (FileExists(dir / name) && bytes != "<not a regular file>") {
      EXPECT_EQ(ReadFile(dir / name), bytes) << name;
    }
  }
  return {report, run};
}

class CheckAgrees : public ::testing::TestWithParam<AgreeCase> {};

TEST_P(CheckAgrees, WithTheRun) {
  const Board& board = GetParam().board;
  if (board.asRootOnly && geteuid() != 0) GTEST_SKIP() << "runs as root";
  const CheckAndRun result = ExpectCheckAgreesWithTheRun(board);
  if (GetParam().status) {
    EXPECT_EQ(result.run.status, *GetParam().status);
    EXPECT_EQ(result.report.status, 1);
  }
}

std::vector<std::string> Config(const std::string& log, std::array<std::string, 4> paths, const std::string& mode,
                                const std::string& flags = "YYYY") {
  std::vector<std::string> lines{log};
  for (std::size_t i = 0; i < 4; ++i) {
    lines.push_back(std::string(1, flags[i]));
    lines.push_back(paths[i]);
  }
  lines.push_back(mode);
  return lines;
}

const std::array<std::string, 4> kUsual = {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"};

std::array<std::string, 4> With(std::size_t at, const std::string& path) {
  std::array<std::string, 4> paths = kUsual;
  paths[at] = path;
  return paths;
}

auto Make(const char* name, const char* what = "") {
  return [name, what](const TempDir& dir) {
    if (std::string(what) == "dir") {
      std::filesystem::create_directory(dir / name);
    } else if (std::string(what) == "fifo") {
      ASSERT_EQ(mkfifo((dir / name).c_str(), 0644), 0);
    } else {
      WriteFile(dir / name, "an earlier " + std::string(name) + "\r\n");
    }
  };
}

void FreshBoard(const TempDir&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAgrees,
    ::testing::Values(
        AgreeCase{"ACleanBoard", {Config("members.log", kUsual, "DATE")}},
        AgreeCase{"APageOverTheConfiguration", {Config("members.log", With(0, "quilltop.cfg"), "DATE")}},
        AgreeCase{"AWorkingFileThatIsADirectory", {Config("members.log", kUsual, "BOTH"), Make("Ans.dat", "dir")}},
        AgreeCase{"AWorkingFileThatIsAFifo", {Config("members.log", kUsual, "AMOUNT"), Make("Asc.dat", "fifo")}},
        AgreeCase{"RegsDatADirectory", {Config("members.log", kUsual, "DATE"), Make("Regs.dat", "dir")}},
        AgreeCase{"RegsDatALinkToADevice",
                  {Config("members.log", kUsual, "DATE"),
                   [](const TempDir& dir) {
                     ASSERT_TRUE(testing::MakeDeviceNode(dir / "null", testing::DeviceNode::kNull));
                     std::filesystem::create_symlink("null", dir / "Regs.dat");
                   },
                   true},
                  5},
        AgreeCase{"APageOverAWorkingFileThatExists",
                  {Config("members.log", With(0, "wc.dat"), "DATE"), Make("Wc.dat")}},
        AgreeCase{"NoLogUnderNoListing", {Config("missing.log", kUsual, "LIST")}},
        AgreeCase{"NoLog", {Config("missing.log", kUsual, "DATE")}},
        AgreeCase{"TheLogIsAWorkingFile", {Config("ans.dat", kUsual, "DATE"), [](const TempDir& dir) {
                                             WriteFile(dir / "Ans.dat", NumberedMembers(3));
                                           }}},
        AgreeCase{"TheLogIsTheLockFile", {Config("quilltop.lck", kUsual, "DATE")}},
        AgreeCase{"StandardInputIsAWorkingFile",
                  {Config("", kUsual, "AMOUNT"), Make("Asc.dat"), false, false, "Asc.dat"}},
        AgreeCase{"StandardInputIsTheConfiguration",
                  {Config("", kUsual, "DATE"), FreshBoard, false, false, "Quilltop.cfg"}},
        AgreeCase{"TheLogHasATemporaryNameOfAPage",
                  {Config(".newmem.ans.oldlog", kUsual, "DATE"), Make(".newmem.ans.oldlog")}},
        AgreeCase{"APageHasATemporaryNameOfAnother", {Config("members.log", With(0, ".newmem.asc.AAAAAA"), "BOTH")}},
        AgreeCase{"ANulInAPage", {Config("members.log", With(1, std::string("x\0.asc", 6)), "DATE")}},
        AgreeCase{"ANulInTheLogPath", {Config(std::string("members\0.log", 12), kUsual, "BOTH")}},
        AgreeCase{"APageThatIsADirectory", {Config("members.log", With(1, "pages"), "DATE"), Make("pages", "dir")}},
        AgreeCase{"APageOnAFifo", {Config("members.log", With(3, "pipe"), "DATE"), Make("pipe", "fifo")}},
        // A lock file that the run cannot open for its lock, before its first write.
        AgreeCase{"ALockFileThatIsADirectory", {Config("members.log", kUsual, "DATE"), Make("Quilltop.lck", "dir")}},
        AgreeCase{"ALockFileThatIsAFifo", {Config("members.log", kUsual, "DATE"), Make("Quilltop.lck", "fifo")}},
        // A run that writes nothing takes no lock: the lock file is no trouble.
        AgreeCase{"ALockFileThatIsADirectoryAndNothingSelected",
                  {Config("members.log", kUsual, "DATE", "NNNN"), Make("Quilltop.lck", "dir")}},
        AgreeCase{"PagesOnDevices",
                  {Config("members.log", {"null", "NULL", "", "newmem.bbs"}, "BOTH"),
                   [](const TempDir& dir) {
                     ASSERT_TRUE(testing::MakeDeviceNode(dir / "null", testing::DeviceNode::kNull));
                   },
                   true}},
        AgreeCase{"NothingSelected", {Config("missing.log", kUsual, "DATE", "NNNN")}},
        AgreeCase{"TwoPagesOneName", {Config("members.log", With(2, "NEWMEM.ASC"), "AMOUNT")}},
        AgreeCase{"APageWithASlash", {Config("members.log", With(3, "newmem.bbs/"), "DATE")}},
        AgreeCase{"OnlyRipUnderNoListing", {Config("members.log", kUsual, "NONE", "NNYN")}},
        AgreeCase{"RipFromAnEarlierRipDat",
                  {Config("members.log", kUsual, "NONE"),
                   [](const TempDir& dir) {
                     WriteFile(dir / "Rip.dat", "Member 01            01/01/93\r\nMember 02            01/02/93\r\n");
                   }}},
        AgreeCase{"ARootBoardOthersMayWrite",
                  {Config("members.log", kUsual, "DATE"),
                   [](const TempDir& dir) { ASSERT_EQ(chmod(dir.path().c_str(), 0775), 0); }, true}},
        AgreeCase{"ALogThatIsADirectory", {Config("logs", kUsual, "DATE"), Make("logs", "dir")}},
        AgreeCase{"ARootPageDirectoryItsGroupMayWrite",
                  {Config("members.log", With(0, "pages/newmem.ans"), "DATE"),
                   [](const TempDir& dir) {
                     std::filesystem::create_directory(dir / "pages");
                     WriteFile(dir / "pages/newmem.ans", "an earlier page\r\n");
                     ASSERT_EQ(chmod((dir / "pages").c_str(), 0775), 0);
                   },
                   true}},
        AgreeCase{"ARootPageDirectoryOthersMayWrite",
                  {Config("members.log", With(2, "pages/newmem.rip"), "DATE"),
                   [](const TempDir& dir) {
                     std::filesystem::create_directory(dir / "pages");
                     ASSERT_EQ(chmod((dir / "pages").c_str(), 0777), 0);
                   },
                   true}}),
    [](const ::testing::TestParamInfo<AgreeCase>& info) { return std::string(info.param.name); });

// As an ordinary user, what the user may not read or write: --check says
// the run's status and the run's own words, and the run ends so.
struct UserCase {
  const char* name;
  Board board;
  int status;
  std::string words;  // the run's plain-words line
  // What --check's list of paths says of the file the run fails on; empty
  // where that file (the lock) is not on the list.
  std::string place = {};
};

std::ostream& operator<<(std::ostream& os, const UserCase& c) { return os << c.name; }

class CheckAgreesAsAnOrdinaryUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(CheckAgreesAsAnOrdinaryUser, WithTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  const UserCase& c = GetParam();
  const CheckAndRun result = ExpectCheckAgreesWithTheRun(c.board);
  EXPECT_EQ(result.run.status, c.status);
  EXPECT_EQ(result.run.err, "quilltop: " + c.words + "\n");
  EXPECT_EQ(result.report.status, 1);
  EXPECT_NE(result.report.out.find("\na run ends with status " + std::to_string(c.status) + ": " + c.words + "\n"),
            std::string::npos)
      << result.report.out;
  if (!c.place.empty()) {
    EXPECT_NE(result.report.out.find(c.place), std::string::npos) << result.report.out;
  }
}

Board AsNobody(Board board) {
  board.asNobody = true;
  return board;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAgreesAsAnOrdinaryUser,
    ::testing::Values(
        UserCase{"AMemberLogItMayNotRead",
                 AsNobody({Config("members.log", kUsual, "DATE"),
                           [](const TempDir& dir) { ASSERT_EQ(chmod((dir / "members.log").c_str(), 0), 0); }}),
                 1, "cannot open member log members.log: Permission denied",
                 "members.log cannot be read (Permission denied): a run stops with its stop screen\n"},
        UserCase{"ABulletinDirectoryItMayNotWrite",
                 AsNobody({Config("members.log", With(1, "pages/newmem.asc"), "DATE"),
                           [](const TempDir& dir) {
                             std::filesystem::create_directory(dir / "pages");
                             ASSERT_EQ(chmod((dir / "pages").c_str(), 0555), 0);
                           }}),
                 5, "cannot create pages/newmem.asc: Permission denied",
                 "the directory pages is not writable: a run fails on it\n"},
        // Making a file in a directory takes searching it as well as writing it.
        UserCase{"ABulletinDirectoryItMayWriteButNotSearch",
                 AsNobody({Config("members.log", With(1, "pages/newmem.asc"), "DATE"),
                           [](const TempDir& dir) {
                             std::filesystem::create_directory(dir / "pages");
                             ASSERT_EQ(chmod((dir / "pages").c_str(), 0666), 0);
                           }}),
                 5, "cannot create pages/newmem.asc: Permission denied"},
        UserCase{"ABulletinItMayNotWrite",
                 AsNobody({Config("members.log", kUsual, "DATE"),
                           [](const TempDir& dir) { ASSERT_EQ(chmod((dir / "newmem.rip").c_str(), 0444), 0); }}),
                 5, "cannot create newmem.rip: Permission denied", "newmem.rip is not writable: a run fails on it\n"},
        UserCase{"ALockFileItMayNotOpen",
                 AsNobody({Config("members.log", kUsual, "DATE"),
                           [](const TempDir& dir) {
                             testing::WriteFile(dir / "Quilltop.lck", "");
                             ASSERT_EQ(chmod((dir / "Quilltop.lck").c_str(), 0), 0);
                           }}),
                 5, "cannot lock Quilltop.lck: Permission denied"},
        UserCase{"ABoardDirectoryItMayNotWrite",
                 AsNobody({Config("members.log", kUsual, "DATE"),
                           [](const TempDir& dir) {
                             for (const char* name : {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat", "Regs.dat"}) {
                               testing::WriteFile(dir / name, "");
                             }
                             ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
                           }}),
                 5, "cannot lock Quilltop.lck: Permission denied"}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

// Boards put together at random from the paths that a sysop's mistakes are
// made of, with a fixed seed.
TEST(CheckAgreesOnGeneratedBoards, WithTheRun) {
  const std::vector<std::string> paths = {"newmem.ans", "NEWMEM.ANS", "newmem.asc",      "members.log", "ans.dat",
                                          "WC.DAT",     "regs.dat",   "quilltop.cfg",    "x/",          "nodir/page",
                                          "",           "null",       "here/newmem.rip", "pages"};
  const std::vector<std::string> logs = {"members.log", "MEMBERS.LOG",      "missing.log",
                                         "asc.dat",     "here/members.log", "members.log/"};
  const std::vector<std::string> modes = {"DATE", "AMOUNT", "BOTH", "LIST"};
  std::mt19937 random(19);
  for (int i = 0; i < 40; ++i) {
    std::array<std::string, 4> pages;
    std::string flags;
    for (std::size_t f = 0; f < 4; ++f) {
      pages[f] = paths[random() % paths.size()];
      flags += random() % 4 == 0 ? 'N' : 'Y';
    }
    Board board{Config(logs[random() % logs.size()], pages, modes[random() % modes.size()], flags),
                [](const TempDir& dir) {
                  std::filesystem::create_directory_symlink(".", dir / "here");
                  std::filesystem::create_directory(dir / "pages");
                  // A null device as root; for another user, a page's name.
                  testing::MakeDeviceNode(dir / "null", testing::DeviceNode::kNull);
                }};
    SCOPED_TRACE("board " + std::to_string(i));
    ExpectCheckAgreesWithTheRun(board);
  }
}

}  // namespace
}  // namespace quilltop
