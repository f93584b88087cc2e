// The built program against what an unattended board meets: full disks,
// missing and unwritable places, paths holding NUL bytes, member logs that no
// person wrote, and the signals that end a process in the middle of a run. Whatever
// happens, the run ends with a status that says what happened, and every
// bulletin on disk is whole: the earlier page or a complete new one, never a
// torn page and never a temporary file left behind.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/device_node.h"
#include "support/formats.h"
#include "support/forwarding_system_calls.h"
#include "support/member_block.h"
#include "support/nobody.h"
#include "support/program_entry.h"
#include "support/program_run.h"
#include "system/dos_error.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using namespace std::string_literals;
using testing::ConfigText;
using testing::Nobody;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

using namespace testing::formats;
const std::array<std::string, 4> kPageName = {"ANSI.TXT", "ASCII.TXT", "RIP.TXT", "WC.TXT"};

// A complete page of each format: its number of CR LF lines (the ANSI page's
// 28 items, the ASCII page's 22 lines, the RIP scene's 105, the WILDCAT
// page's 23) and the one control byte its literals hold besides CR LF (the
// ANSI escape, the RIP scene's form feed).
constexpr std::array<std::size_t, 4> kPageLines = {28, 22, 105, 23};
constexpr std::array<char, 4> kPageControl = {'\x1b', '\0', '\x0c', '\0'};
const std::string kAnsiLastItem = "\x1b[0;40;37m";

std::string Block(const std::string& name, const std::string& date, const std::string& amount) {
  return testing::MemberBlock({.date = date, .name = name, .amount = amount});
}

const std::string kSmallLog = Block("Olga Hart", "02/19/93", "$100.00") + Block("Doug Smith", "03/03/93", "$10.00") +
                              Block("Ann Lee", "04/01/93", "$25.00");

std::string EarlierPage(Fmt f) { return "the earlier " + kPageName[f] + " page\r\n"; }

// What a replacement leaves behind if it goes wrong: dot files, anywhere
// below the board's directory.
// A file that goes while it is listed ends the listing without an error: the
// run may be removing one at that moment, and the next look sees the rest.
std::vector<std::string> TemporaryFiles(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string()[0] == '.') found.push_back(it->path().string());
  }
  return found;
}

// The complete page of its format, or what is wrong with it.
::testing::AssertionResult IsCompletePage(Fmt f, const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find("\r\n", start);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "no CR LF after byte " << start;
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() != kPageLines[f]) {
    return ::testing::AssertionFailure() << lines.size() << " lines, not " << kPageLines[f];
  }
  for (const std::string& line : lines) {
    for (char c : line) {
      auto byte = static_cast<unsigned char>(c);
      if ((byte < 32 || byte == 127) && c != kPageControl[f]) {
        return ::testing::AssertionFailure() << "control byte " << int{byte} << " in \"" << line << "\"";
      }
    }
  }
  if (f == kAnsi && lines.back() != kAnsiLastItem)
    return ::testing::AssertionFailure() << "no rendition reset at the end";
  return ::testing::AssertionSuccess();
}

// A board in a temporary directory: a member log of three members, the
// earlier page of every format, and the configuration written from the
// fields below, which a case may change first.
class Board {
 public:
  Board() {
    WriteFile(dir / "MEMBERS.LOG", kSmallLog);
    for (Fmt f : kAllFormats) WriteFile(dir / kPageName[f], EarlierPage(f));
  }

  void WriteConfig() const {
    if (configAsFifo) {
      ASSERT_EQ(mkfifo((dir / "Quilltop.cfg").c_str(), 0644), 0);
      return;
    }
    WriteFile(dir / "Quilltop.cfg", ConfigText({logPath, "Y", paths[kAnsi], "Y", paths[kAscii], "Y", paths[kRip], "Y",
                                                paths[kWildcat], "DATE"}));
  }

  // Everything below the board's directory given to `nobody`, modes kept,
  // so that it may work there and meet only the refusals a case made.
  void GiveToNobody(const Nobody& nobody) const {
    ASSERT_EQ(lchown(dir.path().c_str(), nobody.uid, nobody.gid), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      ASSERT_EQ(lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0) << entry.path();
    }
  }

  std::string Page(Fmt f) const { return ReadFile(dir / kPageName[f]); }

  TempDir dir;
  std::string logPath = "MEMBERS.LOG";
  std::array<std::string, 4> paths = kPageName;
  bool configAsFifo = false;  // Quilltop.cfg a FIFO that no one writes
};

// ---- faults that stop the run --------------------------------------------

struct FaultCase {
  const char* name;
  std::function<void(Board&)> arrange;
  bool unprivileged;  // run as an ordinary user, dropping root if need be
  bool diskFull;      // files may grow to 512 bytes: the working files fit, no page does
  int status;
  std::vector<Fmt> untouched;  // pages that keep their earlier bytes
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, EndsWithItsStatusAndLeavesTheEarlierPages) {
  const FaultCase& c = GetParam();
  Board board;
  c.arrange(board);
  if (IsSkipped()) return;
  board.WriteConfig();
  Nobody nobody;
  const bool drop = c.unprivileged && geteuid() == 0;
  if (drop) board.GiveToNobody(nobody);

  ProgramOptions options;
  if (drop) options.binary = testing::ReachableQuilltopBinary();
  options.inChild = [&c, drop, nobody] {
    alarm(60);  // a run that waits for ever ends by SIGALRM and fails the case
    if (c.diskFull) {
      signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
      rlimit limit{512, 512};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
    }
    if (drop && !nobody.Become()) _exit(122);
  };
  ProgramResult result = testing::RunQuilltop(board.dir.path(), options);

  EXPECT_EQ(result.status, c.status) << result.err;
  if (c.status > 1) {
    char code[16];
    std::snprintf(code, sizeof code, "%03d", c.status);
    std::regex message("Runtime error "s + code + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
    EXPECT_TRUE(std::regex_match(result.out, message)) << result.out;
  } else {
    EXPECT_EQ(result.out, "");  // a stop screen goes to the console alone
  }
  for (Fmt f : c.untouched) EXPECT_EQ(board.Page(f), EarlierPage(f)) << kPageName[f];
  EXPECT_EQ(TemporaryFiles(board.dir.path()), std::vector<std::string>{});
}

void MakeDirectory(Board& board, const std::string& name, mode_t mode) {
  ASSERT_EQ(mkdir((board.dir / name).c_str(), mode), 0);
  ASSERT_EQ(chmod((board.dir / name).c_str(), mode), 0);  // whatever the umask
}

void Nothing(Board&) {}

// A directory below `base` whose path is `length` bytes long, made one
// component at a time, each mkdir's path within the system's limit.
std::string DeepDirectory(const std::string& base, std::size_t length) {
  std::string path = base;
  while (path.size() + 1 < length) {
    path += "/" + std::string(std::min<std::size_t>(length - path.size() - 1, 200), 'd');
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
  }
  return path;
}

// The ANSI page on a full device of the board's own (needs root, skipped
// otherwise), as Linux's /dev/full: every write fails as on a full disk.
void PageOnAFullDevice(Board& board) {
  if (!testing::MakeDeviceNode(board.dir / "full", testing::DeviceNode::kFull)) {
    GTEST_SKIP() << "makes a device as root";
  }
  board.paths[kAnsi] = "FULL";
}

// A FIFO that no one has open in place of a file of the board.
void MakeFifo(Board& board, const std::string& name) {
  unlink((board.dir / name).c_str());
  ASSERT_EQ(mkfifo((board.dir / name).c_str(), 0644), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fault,
    ::testing::Values(
        FaultCase{"DiskFull", Nothing, false, true, 101, {kAnsi, kAscii, kRip, kWildcat}},
        // A page with another name is replaced whole too: no page is torn.
        FaultCase{"DiskFullWithAPageOfTwoNames",
                  [](Board& b) { ASSERT_EQ(link((b.dir / kPageName[kAnsi]).c_str(), (b.dir / "OTHER").c_str()), 0); },
                  false,
                  true,
                  101,
                  {kAnsi, kAscii, kRip, kWildcat}},
        // The temporary page beside the link's target is named in the
        // directory opened for it: a path of 4,090 bytes leaves no room for
        // the temporary's whole path, yet the page is replaced whole.
        FaultCase{"DiskFullBehindALongLink",
                  [](Board& b) {
                    const std::string page = DeepDirectory(b.dir.path(), 4090 - 1 - kPageName[kAnsi].size()) + "/" +
                                             kPageName[kAnsi];
                    ASSERT_EQ(page.size(), 4090u);
                    ASSERT_EQ(rename((b.dir / kPageName[kAnsi]).c_str(), page.c_str()), 0);
                    ASSERT_EQ(symlink(page.c_str(), (b.dir / kPageName[kAnsi]).c_str()), 0);
                  },
                  false,
                  true,
                  101,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"PageOnAFullDevice", PageOnAFullDevice, false, false, 101, {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"PageInAMissingDirectory",
                  [](Board& b) { b.paths[kAscii] = "NOSUCH/ASCII.TXT"; },
                  false,
                  false,
                  3,
                  {kAscii, kRip, kWildcat}},
        FaultCase{"PagePathNamesADirectory",
                  [](Board& b) {
                    MakeDirectory(b, "PAGES", 0755);
                    b.paths[kAscii] = "PAGES";
                  },
                  false,
                  false,
                  5,
                  {kAscii, kRip, kWildcat}},
        FaultCase{"UnreadableLog",
                  [](Board& b) { ASSERT_EQ(chmod((b.dir / "MEMBERS.LOG").c_str(), 0), 0); },
                  true,
                  false,
                  1,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"UnwritablePage",
                  [](Board& b) { ASSERT_EQ(chmod((b.dir / "ASCII.TXT").c_str(), 0444), 0); },
                  true,
                  false,
                  5,
                  {kAscii, kRip, kWildcat}},
        FaultCase{"PageInAnUnwritableDirectory",
                  [](Board& b) {
                    MakeDirectory(b, "PAGES", 0555);
                    b.paths[kAscii] = "PAGES/ASCII.TXT";
                  },
                  true,
                  false,
                  5,
                  {kAscii, kRip, kWildcat}},
        // Cut short at the NUL, these paths would name the board's own log
        // and page, which must not be read or replaced; a page's is refused
        // before the first page is written.
        FaultCase{"NulInTheLogPath",
                  [](Board& b) { b.logPath = "MEMBERS.LOG\0"s; },
                  false,
                  false,
                  1,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"NulInThePagePath",
                  [](Board& b) { b.paths[kAscii] = "ASCII.TXT\0.NEW"s; },
                  false,
                  false,
                  3,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"NulInADirectoryName",
                  [](Board& b) { b.paths[kAscii] = "\0/ASCII.TXT"s; },
                  false,
                  false,
                  3,
                  {kAnsi, kAscii, kRip, kWildcat}},
        // No open waits for the other end of a FIFO.
        FaultCase{"FifoAsAPage",
                  [](Board& b) { MakeFifo(b, "ASCII.TXT"); },
                  false,
                  false,
                  kDosInvalidDrive,
                  {kRip, kWildcat}},
        FaultCase{"FifoAsAWorkingFile",
                  [](Board& b) { MakeFifo(b, "Ans.dat"); },
                  false,
                  false,
                  kDosAccessDenied,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"FifoAsRegsDat",
                  [](Board& b) { MakeFifo(b, "Regs.dat"); },
                  false,
                  false,
                  kDosAccessDenied,
                  {kAnsi, kAscii, kRip, kWildcat}},
        // A FIFO (or a device) would keep the run for ever where a writer
        // holds it open: refused before anything is written.
        FaultCase{"FifoAsTheMemberLog",
                  [](Board& b) { MakeFifo(b, "MEMBERS.LOG"); },
                  false,
                  false,
                  kDosAccessDenied,
                  {kAnsi, kAscii, kRip, kWildcat}},
        // A directory is never a log to read, whether or not the system
        // opens it (Windows opens none, as a user may not read it here).
        FaultCase{"DirectoryAsTheMemberLog",
                  [](Board& b) {
                    MakeDirectory(b, "LOGS", 0755);
                    b.logPath = "LOGS";
                  },
                  false,
                  false,
                  kDosAccessDenied,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"UnreadableDirectoryAsTheMemberLog",
                  [](Board& b) {
                    MakeDirectory(b, "LOGS", 0);
                    b.logPath = "LOGS";
                  },
                  true,
                  false,
                  kDosAccessDenied,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"DeviceThatNeverEndsAsTheMemberLog",
                  [](Board& b) { b.logPath = "/DEV/ZERO"; },
                  false,
                  false,
                  kDosAccessDenied,
                  {kAnsi, kAscii, kRip, kWildcat}},
        FaultCase{"FifoAsTheConfiguration",
                  [](Board& b) { b.configAsFifo = true; },
                  false,
                  false,
                  0,
                  {kAnsi, kAscii, kRip, kWildcat}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A page with other hard links is replaced whole, as every page is; its
// other names keep the earlier page, and a warning says so.
TEST(Fault, PageWithOtherHardLinksIsReplacedWholeWithAWarning) {
  Board board;
  board.WriteConfig();
  ASSERT_EQ(link((board.dir / kPageName[kAscii]).c_str(), (board.dir / "OTHER").c_str()), 0);
  ProgramResult result = testing::RunQuilltop(board.dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(IsCompletePage(kAscii, board.Page(kAscii)));
  EXPECT_EQ(ReadFile(board.dir / "OTHER"), EarlierPage(kAscii));
  EXPECT_EQ(result.err, "quilltop: warning: " + kPageName[kAscii] +
                            " has other hard links, which still show the earlier page once a run replaces it\n");
}

// A page that cannot be replaced whole is written in place, where a
// failure part way leaves it torn: --check says so and warns, a run warns
// on standard error before it writes the page, and --strict writes nothing.
struct InPlaceCase {
  const char* name;
  // Puts the ANSI page, writable by the run, where it cannot be replaced
  // whole; the board is nobody's by then.
  std::function<void(Board&)> arrange;
  const char* why;  // as the warning gives it
};

std::ostream& operator<<(std::ostream& os, const InPlaceCase& c) { return os << c.name; }

class PageWrittenInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(PageWrittenInPlace, IsSaidAndStrictWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  const InPlaceCase& c = GetParam();
  Board board;
  board.paths[kAnsi] = "PAGES/" + kPageName[kAnsi];
  MakeDirectory(board, "PAGES", 0755);
  WriteFile(board.dir / board.paths[kAnsi], EarlierPage(kAnsi));
  board.WriteConfig();
  const Nobody nobody;
  board.GiveToNobody(nobody);
  c.arrange(board);
  const std::map<std::string, std::string> before = testing::DirectoryFiles(board.dir.path());
  const std::string torn = " cannot be replaced whole ("s + c.why +
                           "), so it is written in place: a failure part way leaves it torn\n";

  auto run = [&](std::vector<std::string> args) {
    ProgramOptions options;
    options.args = std::move(args);
    options.binary = testing::ReachableQuilltopBinary();
    options.inChild = [nobody] {
      alarm(60);
      signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
      rlimit limit{512, 512};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
      if (!nobody.Become()) _exit(122);
    };
    return testing::RunQuilltop(board.dir.path(), options);
  };

  ProgramResult check = run({"--check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("found as PAGES/ANSI.TXT, written in place: a failure part way leaves it torn\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("\nwarning: PAGES/ANSI.TXT" + torn), std::string::npos) << check.out;

  ProgramResult strict = run({"--strict"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("quilltop: warning: PAGES/ANSI.TXT" + torn), std::string::npos) << strict.err;
  EXPECT_EQ(testing::DirectoryFiles(board.dir.path()), before) << "--strict wrote";

  // The page is torn where the file-size limit stops its write.
  ProgramResult written = run({});
  EXPECT_EQ(written.status, 101) << written.err;
  EXPECT_NE(written.err.find("quilltop: warning: PAGES/ANSI.TXT" + torn), std::string::npos) << written.err;
  EXPECT_EQ(ReadFile(board.dir / board.paths[kAnsi]).size(), 512u);
  for (Fmt f : {kAscii, kRip, kWildcat}) EXPECT_EQ(board.Page(f), EarlierPage(f)) << kPageName[f];
  EXPECT_EQ(TemporaryFiles(board.dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageWrittenInPlace,
    ::testing::Values(InPlaceCase{"InADirectoryThatTakesNoNewEntry",
                                  [](Board& b) { ASSERT_EQ(chmod((b.dir / "PAGES").c_str(), 0555), 0); },
                                  "its directory takes no new entry"},
                      // Another user's page, which all may write, in a sticky directory
                      // of a third user's.
                      InPlaceCase{"AnotherUsersPageInAStickyDirectory",
                                  [](Board& b) {
                                    ASSERT_EQ(chown((b.dir / "PAGES").c_str(), 4321, 4321), 0);
                                    ASSERT_EQ(chmod((b.dir / "PAGES").c_str(), 01777), 0);
                                    ASSERT_EQ(chown((b.dir / b.paths[kAnsi]).c_str(), 4322, 4322), 0);
                                    ASSERT_EQ(chmod((b.dir / b.paths[kAnsi]).c_str(), 0666), 0);
                                  },
                                  "in its sticky directory only its owner may replace it"}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.name); });

// ---- where a failure is reported ---------------------------------------------

// The real system, but that the last close of the scratch file `name` (the
// file opened again to write, not emptied, for its lines) fails as an
// input/output fault after closing. Run as root, the rules for root open
// names in their directory (OpenIn).
class ScratchCloseFails final : public testing::ForwardingSystemCalls {
 public:
  explicit ScratchCloseFails(std::string name) : name_(std::move(name)) {}
  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    return Watch(path, purpose, next_.Open(path, purpose, made, file), file);
  }
  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    return Watch(name, purpose, next_.OpenIn(dir, name, purpose, made, file), file);
  }
  SystemFailure Close(File& file) override {
    const int fd = DescriptorOf(file);
    SystemFailure failure = next_.Close(file);
    if (fd < 0 || fd != failing_) return failure;
    failing_ = -1;
    return SystemFailure::InputOutput();
  }

 private:
  // Whether an open for `purpose` writes to a file without emptying it.
  static bool WritesWithoutEmptying(OpenFor purpose) {
    switch (purpose) {
      case OpenFor::kWrite:
      case OpenFor::kWriteExisting:
      case OpenFor::kWriteExistingNotALink:
      case OpenFor::kCreateNewNotALink:
      case OpenFor::kTerminal: return true;
      default: return false;
    }
  }
  SystemFailure Watch(const std::string& path, OpenFor purpose, SystemFailure failure, const File& file) {
    if (!failure && path.ends_with(name_) && WritesWithoutEmptying(purpose)) failing_ = DescriptorOf(file);
    return failure;
  }
  std::string name_;
  int failing_ = -1;
};

struct LocationCase {
  const char* name;
  std::function<void(Board&)> arrange;
  const char* closeFailsOn;  // a scratch file whose last close fails, or nullptr
  const char* out;           // the run-time error message, by the documented map
};

std::ostream& operator<<(std::ostream& os, const LocationCase& c) { return os << c.name; }

class FailureLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(FailureLocation, IsTheFileAndTheOperation) {
  const LocationCase& c = GetParam();
  Board board;
  c.arrange(board);
  if (IsSkipped()) return;
  board.WriteConfig();
  ProgramOptions options;
  std::unique_ptr<ScratchCloseFails> sys;
  if (c.closeFailsOn != nullptr) {
    sys = std::make_unique<ScratchCloseFails>(c.closeFailsOn);
    options.entry = testing::ProgramEntry(*sys);
  }
  ProgramResult result = testing::RunQuilltop(board.dir.path(), options);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.status, std::stoi(std::string(c.out).substr(14, 3)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureLocation,
    ::testing::Values(LocationCase{"BulletinWrite", PageOnAFullDevice, nullptr, "Runtime error 101 at 0005:0040.\r\n"},
                      LocationCase{"WorkingFileClose", Nothing, "Ans.dat", "Runtime error 005 at 0003:0060.\r\n"},
                      LocationCase{"RegsDatClose", Nothing, "Regs.dat", "Runtime error 005 at 0004:0060.\r\n"},
                      LocationCase{"MissingPageDirectory", [](Board& b) { b.paths[kRip] = "NOSUCH/RIP.TXT"; }, nullptr,
                                   "Runtime error 003 at 0005:0020.\r\n"}),
    [](const ::testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// ---- a page over one of the run's own files ---------------------------------

struct OwnFileCase {
  const char* name;
  std::function<void(Board&)> arrange;
  const char* words;  // the plain-words line
};

std::ostream& operator<<(std::ostream& os, const OwnFileCase& c) { return os << c.name; }

class PageOverOwnFile : public ::testing::TestWithParam<OwnFileCase> {};

// The page is refused before anything is written: the file it names keeps
// its bytes, and every page stays the earlier one.
TEST_P(PageOverOwnFile, IsRefusedAtCreate) {
  const OwnFileCase& c = GetParam();
  Board board;
  c.arrange(board);
  board.WriteConfig();
  const std::string config = ReadFile(board.dir / "Quilltop.cfg");
  ProgramResult result = testing::RunQuilltop(board.dir.path());
  EXPECT_EQ(result.status, kDosAccessDenied);
  EXPECT_EQ(result.out, "Runtime error 005 at 0005:0020.\r\n");
  EXPECT_EQ(result.err, "quilltop: "s + c.words + "\n");
  EXPECT_EQ(ReadFile(board.dir / "MEMBERS.LOG"), kSmallLog);
  EXPECT_EQ(ReadFile(board.dir / "Quilltop.cfg"), config);
  for (Fmt f : kAllFormats) EXPECT_EQ(board.Page(f), EarlierPage(f)) << kPageName[f];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageOverOwnFile,
    ::testing::Values(
        OwnFileCase{"TheMemberLog", [](Board& b) { b.paths[kAnsi] = "members.log"; },
                    "line 3 (ANSI bulletin) names the member log of line 1: give the bulletin another name"},
        OwnFileCase{"TheMemberLogThroughALink",
                    [](Board& b) {
                      ASSERT_EQ(symlink("MEMBERS.LOG", (b.dir / "LOGLINK").c_str()), 0);
                      b.paths[kAscii] = "LOGLINK";
                    },
                    "line 5 (ASCII bulletin) names the member log of line 1: give the bulletin another name"},
        OwnFileCase{"TheMemberLogUnderASecondName",
                    [](Board& b) {
                      ASSERT_EQ(link((b.dir / "MEMBERS.LOG").c_str(), (b.dir / "SECOND.LOG").c_str()), 0);
                      b.paths[kAnsi] = "./SECOND.LOG";
                    },
                    "line 3 (ANSI bulletin) names the member log of line 1: give the bulletin another name"},
        OwnFileCase{
            "TheConfiguration", [](Board& b) { b.paths[kAscii] = "QUILLTOP.CFG"; },
            "line 5 (ASCII bulletin) names Quilltop.cfg, the run's configuration: give the bulletin another name"},
        OwnFileCase{
            "AWorkingFile", [](Board& b) { b.paths[kWildcat] = "ASC.DAT"; },
            "line 9 (WILDCAT bulletin) names Asc.dat, a working file of the run: give the bulletin another name"},
        OwnFileCase{"RegsDat", [](Board& b) { b.paths[kRip] = "REGS.DAT"; },
                    "line 7 (RIP bulletin) names Regs.dat, a working file of the run: give the bulletin another name"}),
    [](const ::testing::TestParamInfo<OwnFileCase>& info) { return std::string(info.param.name); });

// ---- too few descriptors ---------------------------------------------------

// Whatever the limit on open files, a run either ends with 0 and pages that
// list the members, or ends with a failure and every page is the earlier one
// or a complete new one: never status 0 with a page that lists nobody.
TEST(TooFewDescriptors, NeverEndWellWithAnEmptyPage) {
  for (rlim_t limit = 3; limit <= 12; ++limit) {
    Board board;
    board.WriteConfig();
    ProgramOptions options;
    options.inChild = [limit] {
      rlimit files{limit, limit};
      if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(121);
    };
    ProgramResult result = testing::RunQuilltop(board.dir.path(), options);
    for (Fmt f : kAllFormats) {
      std::string page = board.Page(f);
      if (result.status != 0 && page == EarlierPage(f)) continue;
      EXPECT_TRUE(IsCompletePage(f, page)) << "limit " << limit << ", " << kPageName[f];
      EXPECT_NE(page.find("Ann Lee"), std::string::npos) << "limit " << limit << ", " << kPageName[f];
    }
    EXPECT_EQ(TemporaryFiles(board.dir.path()), std::vector<std::string>{}) << "limit " << limit;
  }
}

// ---- member logs that no person wrote --------------------------------------

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(20240601);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    char c = static_cast<char>(random() & 0xFF);
    if (c != '\x1a') bytes += c;  // Ctrl-Z would end the log at once
  }
  return bytes;
}

struct OddLogCase {
  const char* name;
  std::function<std::string()> log;
};

std::ostream& operator<<(std::ostream& os, const OddLogCase& c) { return os << c.name; }

class OddLog : public ::testing::TestWithParam<OddLogCase> {};

TEST_P(OddLog, GivesPagesOfTheirFixedShape) {
  Board board;
  WriteFile(board.dir / "MEMBERS.LOG", GetParam().log());
  board.WriteConfig();
  ProgramResult result = testing::RunQuilltop(board.dir.path());
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  for (Fmt f : kAllFormats) EXPECT_TRUE(IsCompletePage(f, board.Page(f))) << kPageName[f];
}

INSTANTIATE_TEST_SUITE_P(Cases, OddLog,
                         ::testing::Values(OddLogCase{"RandomBytes", [] { return RandomBytes(1 << 20); }},
                                           OddLogCase{"OneLineOfTenMegabytes",
                                                      [] { return std::string(10'000'000, 'x'); }},
                                           OddLogCase{"HundredThousandEmptyLines",
                                                      [] {
                                                        std::string log;
                                                        for (int i = 0; i < 100'000; ++i) log += "\r\n";
                                                        return log;
                                                      }}),
                         [](const ::testing::TestParamInfo<OddLogCase>& info) { return std::string(info.param.name); });

// ---- signals that end the process -------------------------------------------

// The program started in a directory, on a pseudo-terminal of its own or
// with none, its standard streams on /dev/null: the built program, or, where
// `body` is given, the program's entry called in a child of the test with
// what `body` sets up.
class StartedRun {
 public:
  StartedRun(const std::string& dir, bool onTerminal, int ignoredSignal, const std::function<int()>& body = {}) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = onTerminal ? forkpty(&master_, nullptr, nullptr, &size) : fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      if (!onTerminal) setsid();
      int null = open("/dev/null", O_RDWR);
      for (int fd : {0, 1, 2}) dup2(null, fd);
      if (chdir(dir.c_str()) != 0) _exit(120);
      if (ignoredSignal != 0) signal(ignoredSignal, SIG_IGN);
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // the signals that dump core leave none behind
      alarm(60);                        // a run that hangs ends by SIGALRM and fails the test
      if (body) _exit(body());
      std::string binary = testing::QuilltopBinary();
      char* argv[] = {binary.data(), nullptr};
      execv(binary.c_str(), argv);
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~StartedRun() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Waits a moment for what the program shows, keeping the terminal drained.
  void Pause() {
    pollfd fd{master_, POLLIN, 0};
    poll(&fd, master_ >= 0 ? 1 : 0, 1);
    Drain();
  }

  bool Exited() {
    if (reaped_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      status_ = status;
    }
    return reaped_;
  }

  void Signal(int sig) { kill(pid_, sig); }

  // The wait status, with all the terminal was sent.
  int Wait() {
    while (!Exited()) Pause();
    if (master_ >= 0) {
      fcntl(master_, F_SETFL, 0);
      Drain();
    }
    return status_;
  }

  const std::string& terminalBytes() const { return sent_; }

 private:
  void Drain() {
    char buf[65536];
    ssize_t n;
    while (master_ >= 0 && (n = read(master_, buf, sizeof buf)) > 0) sent_.append(buf, static_cast<std::size_t>(n));
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string sent_;
};

// How the run is caught while a page's temporary file exists.
enum class Moment {
  // The program's entry in a child of the test, with a system whose sync
  // of the ASCII page (the second page synced) never returns: the ASCII
  // page's temporary file exists, whole, while the run waits there.
  kAsciiPageWaiting,
  // A member log of some 20 MB: the signal comes when the first temporary
  // page appears, with most of the run still to do.
  kLargeLog,
};

// The real system, except that the second sync waits for ever.
class SecondSyncWaits final : public testing::ForwardingSystemCalls {
 public:
  SystemFailure FlushToDisk(const File& file) override {
    if (++syncs_ == 2) {
      for (;;) pause();
    }
    return next_.FlushToDisk(file);
  }

 private:
  int syncs_ = 0;
};

struct SignalCase {
  const char* name;
  int sig;
  Moment moment;
  bool onTerminal;
  bool ignoredByParent;  // as nohup or a background job does: the run goes on
};

std::ostream& operator<<(std::ostream& os, const SignalCase& c) { return os << c.name; }

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, LeavesEveryPageWholeAndEndsByTheSignal) {
  const SignalCase& c = GetParam();
  Board board;
  if (c.moment == Moment::kLargeLog) {
    std::string block = Block(std::string(200, 'N'), std::string(200, 'D'), "$1.00");
    std::string log;
    while (log.size() < 20'000'000) log += block;
    WriteFile(board.dir / "MEMBERS.LOG", log);
  }
  board.WriteConfig();

  // The ASCII page's temporary file, or the first of any page.
  const std::string awaited = c.moment == Moment::kAsciiPageWaiting ? board.dir / ".ASCII.TXT." : board.dir / ".";
  auto pending = [&] {
    for (const std::string& name : TemporaryFiles(board.dir.path())) {
      if (name.compare(0, awaited.size(), awaited) == 0) return true;
    }
    return false;
  };
  std::function<int()> body;
  if (c.moment == Moment::kAsciiPageWaiting) {
    body = [] {
      SecondSyncWaits sys;
      return testing::ProgramEntry(sys)();
    };
  }
  StartedRun run(board.dir.path(), c.onTerminal, c.ignoredByParent ? c.sig : 0, body);
  while (!pending() && !run.Exited()) run.Pause();
  ASSERT_FALSE(run.Exited()) << "the run ended before any temporary page appeared";
  run.Signal(c.sig);
  int status = run.Wait();

  if (c.ignoredByParent) {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (Fmt f : kAllFormats) EXPECT_TRUE(IsCompletePage(f, board.Page(f))) << kPageName[f];
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.sig);
    for (Fmt f : kAllFormats) {
      std::string page = board.Page(f);
      if (page != EarlierPage(f)) {
        EXPECT_TRUE(IsCompletePage(f, page)) << kPageName[f];
      }
    }
  }
  if (c.moment == Moment::kAsciiPageWaiting) {
    EXPECT_TRUE(IsCompletePage(kAnsi, board.Page(kAnsi)));  // done before the signal
    for (Fmt f : {kAscii, kRip, kWildcat}) EXPECT_EQ(board.Page(f), EarlierPage(f)) << kPageName[f];
  }
  EXPECT_EQ(TemporaryFiles(board.dir.path()), std::vector<std::string>{});
  if (c.onTerminal) {
    const std::string& sent = run.terminalBytes();
    EXPECT_EQ(sent.substr(sent.size() - std::min<std::size_t>(sent.size(), 4)), "\x1b[0m");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingSignal,
    ::testing::Values(SignalCase{"TermWhileAPageWaits", SIGTERM, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"HupWhileAPageWaits", SIGHUP, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"AlrmWhileAPageWaits", SIGALRM, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"Usr1WhileAPageWaits", SIGUSR1, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"Usr2WhileAPageWaits", SIGUSR2, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"XcpuWhileAPageWaits", SIGXCPU, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"QuitWhileAPageWaits", SIGQUIT, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"AbrtWhileAPageWaits", SIGABRT, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"VtalrmWhileAPageWaits", SIGVTALRM, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"PollWhileAPageWaits", SIGPOLL, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"FirstRealTimeWhileAPageWaits", SIGRTMIN, Moment::kAsciiPageWaiting, false, false},
                      SignalCase{"TermOnATerminal", SIGTERM, Moment::kAsciiPageWaiting, true, false},
                      SignalCase{"TermOnALargeLog", SIGTERM, Moment::kLargeLog, false, false},
                      SignalCase{"HupOnALargeLog", SIGHUP, Moment::kLargeLog, false, false},
                      SignalCase{"HupIgnoredByTheParent", SIGHUP, Moment::kLargeLog, false, true},
                      SignalCase{"IntIgnoredByTheParent", SIGINT, Moment::kLargeLog, false, true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// SIGKILL cannot be caught: a run killed while it writes a page leaves the
// page's temporary file. The next run removes it and leaves no other.
TEST(KilledRun, TheNextRunRemovesTheTemporaryPageItLeft) {
  Board board;
  std::string block = Block(std::string(200, 'N'), std::string(200, 'D'), "$1.00");
  std::string log;
  while (log.size() < 5'000'000) log += block;
  WriteFile(board.dir / "MEMBERS.LOG", log);
  board.WriteConfig();
  for (int kill = 1; kill <= 3; ++kill) {
    StartedRun run(board.dir.path(), false, 0);
    while (TemporaryFiles(board.dir.path()).empty() && !run.Exited()) run.Pause();
    run.Signal(SIGKILL);
    run.Wait();
  }
  ASSERT_FALSE(TemporaryFiles(board.dir.path()).empty()) << "no run was killed while it wrote a page";

  StartedRun next(board.dir.path(), false, 0);
  int status = next.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(TemporaryFiles(board.dir.path()), std::vector<std::string>{});
  for (Fmt f : kAllFormats) EXPECT_TRUE(IsCompletePage(f, board.Page(f))) << kPageName[f];
}

}  // namespace
}  // namespace quilltop
