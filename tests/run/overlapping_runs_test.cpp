// Runs that overlap in one directory, as a board's cron job and its events
// do: the second waits for the first, saying so on its console, and both
// leave exactly the files a lone run leaves.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/held_lock.h"
#include "support/member_block.h"
#include "support/program_entry.h"
#include "support/nobody.h"
#include "support/program_run.h"
#include "support/screen_emulator.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using namespace std::chrono_literals;
using testing::ConfigText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::array<std::string, 9> kRunFiles = {"NEWMEM.ANS", "NEWMEM.ASC", "NEWMEM.RIP", "NEWMEM.BBS", "Ans.dat",
                                              "Asc.dat",    "Rip.dat",    "Wc.dat",     "Regs.dat"};

// A board of `members` members, every bulletin selected.
void MakeBoard(const TempDir& dir, int members) {
  std::string log;
  for (int i = 0; i < members; ++i) {
    std::string n = std::to_string(i);
    testing::AppendMemberBlock(log,
                               {.number = n, .date = "01/02/93", .name = "Member " + n, .amount = "$" + n + ".00"});
  }
  WriteFile(dir / "MEMBERS.LOG", log);
  WriteFile(dir / "Quilltop.cfg", ConfigText({"MEMBERS.LOG", "Y", "NEWMEM.ANS", "Y", "NEWMEM.ASC", "Y", "NEWMEM.RIP",
                                              "Y", "NEWMEM.BBS", "DATE"}));
}

std::array<std::string, 9> RunFiles(const TempDir& dir) {
  std::array<std::string, 9> files;
  for (std::size_t i = 0; i < kRunFiles.size(); ++i) files[i] = ReadFile(dir / kRunFiles[i]);
  return files;
}

// The built program started in `dir` with no terminal and its standard
// streams on /dev/null; everything the child needs is made before the fork.
pid_t Start(const std::string& dir) {
  std::string binary = testing::QuilltopBinary();
  char* argv[] = {binary.data(), nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    if (chdir(dir.c_str()) != 0) _exit(120);
    alarm(60);
    execv(argv[0], argv);
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// What a terminal shows of `bytes` from `column` of `row` on, `count` cells.
std::string Shown(const std::string& bytes, int column, int row, int count) {
  testing::ScreenEmulator screen(80, 25);
  screen.Feed(bytes);
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(screen.At(column + i, row).ch);
  return text;
}

constexpr std::string_view kWaiting = "Waiting for another run in this directory";

TEST(OverlappingRuns, LeaveTheFilesOfALoneRun) {
  TempDir dir;
  MakeBoard(dir, 20'000);
  ASSERT_EQ(Wait(Start(dir.path())), 0);
  const std::array<std::string, 9> lone = RunFiles(dir);
  for (auto apart : {0ms, 0ms, 5ms, 10ms, 20ms, 30ms, 45ms, 60ms}) {
    pid_t first = Start(dir.path());
    std::this_thread::sleep_for(apart);
    pid_t second = Start(dir.path());
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    std::array<std::string, 9> files = RunFiles(dir);
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(files[i], lone[i]) << kRunFiles[i] << ", " << apart.count() << " ms apart";
    }
  }
}

// Another run's hold: an open file description of the board's lock file
// with the lock on it.
int HoldLock(const std::string& dir) {
  int fd = open((dir + "/Quilltop.lck").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0200);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  return fd;
}

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OverlappingRuns, TheSecondWaitsWithoutTouchingAnything) {
  TempDir dir;
  MakeBoard(dir, 3);
  int held = HoldLock(dir.path());
  pid_t run = Start(dir.path());
  std::this_thread::sleep_for(300ms);
  int status = 0;
  EXPECT_EQ(waitpid(run, &status, WNOHANG), 0) << "the run did not wait";
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"MEMBERS.LOG", "Quilltop.cfg", "Quilltop.lck"}));
  close(held);
  EXPECT_EQ(Wait(run), 0);
  EXPECT_NE(ReadFile(dir / "NEWMEM.ASC").find("Member 2"), std::string::npos);
}

// Ctrl-Break (SIGINT) ends the wait at once: status 255, "^C" after the
// words of the wait on the run's terminal, nothing made in the directory.
TEST(OverlappingRuns, CtrlBreakWhileWaitingEndsTheRunTouchingNothing) {
  TempDir dir;
  MakeBoard(dir, 3);
  int held = HoldLock(dir.path());
  std::string binary = testing::QuilltopBinary();
  char* argv[] = {binary.data(), nullptr};
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int terminal = -1;
  pid_t run = forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(run, 0);
  if (run == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    alarm(60);
    execv(argv[0], argv);
    _exit(127);
  }
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  std::string drawn;
  auto drain = [&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(terminal, buf, sizeof buf)) > 0) drawn.append(buf, static_cast<std::size_t>(n));
  };
  int status = 0;
  bool ended = false;
  // Once the run shows that it waits.
  while (Shown(drawn, 13, 8, 41) != kWaiting && !(ended = waitpid(run, &status, WNOHANG) == run)) {
    std::this_thread::sleep_for(1ms);
    drain();
  }
  ASSERT_FALSE(ended) << "the run ended before it waited";
  kill(run, SIGINT);
  // A run that goes on waiting is let through after five seconds, and fails.
  for (int i = 0; i < 5000 && !ended; ++i) {
    std::this_thread::sleep_for(1ms);
    drain();
    ended = waitpid(run, &status, WNOHANG) == run;
  }
  close(held);
  if (!ended) waitpid(run, &status, 0);
  drain();
  close(terminal);

  EXPECT_TRUE(ended) << "the run went on waiting";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(Shown(drawn, 13, 8, 43), std::string(kWaiting) + "^C");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"MEMBERS.LOG", "Quilltop.cfg", "Quilltop.lck"}));
}

// The console of a run whose controlling terminal is a file, and another
// run's hold on the lock for the run's first two looks: what the run draws
// is read back through a terminal emulator, as it stood at the second look
// and at the end. The terminal is the one file opened without becoming the
// controlling terminal: by its path, or where the rules for root walk to it,
// by its name in /dev.
class HeldWithATerminal final : public testing::HeldForLooks {
 public:
  explicit HeldWithATerminal(const TempDir& terminal) : HeldForLooks(2), terminal_(terminal / "tty") {
    onLook = [this, &terminal](int look) {
      if (look == 2) WriteFile(terminal / "during", ReadFile(terminal_));
    };
  }
  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    if (purpose == OpenFor::kTerminal) return OpenTerminal(file);
    return HeldForLooks::Open(path, purpose, made, file);
  }
  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    if (purpose == OpenFor::kTerminal) return OpenTerminal(file);
    return HeldForLooks::OpenIn(dir, name, purpose, made, file);
  }

 private:
  SystemFailure OpenTerminal(File& file) {
    const int fd = open(terminal_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return LastErrnoFailure();
    file = OwnedDescriptor(fd);
    return {};
  }

  std::string terminal_;
};

// A run held off says so on the title box's row that its next step writes,
// the configuration's where the board has its lock file (the wait comes
// before anything else) and the first bulletin's on a board's first run
// (after its plan), and leaves that row as a run that did not wait does.
// With -v it says how long it waited, here the two pauses of 5 and 10 ms;
// without, as from cron, it says nothing.
struct WaitCase {
  const char* what;
  bool lockFileThere;
  std::vector<std::string> args;
  int row;            // the title box's row of the wait
  std::string after;  // what it shows at the end
  bool saysHowLong;
  friend std::ostream& operator<<(std::ostream& os, const WaitCase& c) { return os << c.what; }
};

class WaitShown : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitShown, OnTheConsoleAndWithVOnStandardError) {
  const WaitCase& c = GetParam();
  TempDir dir, terminal;
  MakeBoard(dir, 3);
  if (c.lockFileThere) close(open((dir / "Quilltop.lck").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0200));
  HeldWithATerminal sys(terminal);
  ProgramSettings settings;
  settings.clock = testing::PausesOnlyClock();
  testing::ProgramOptions options;
  options.entry = testing::ProgramEntry(sys, settings, c.args);
  testing::ProgramResult result = testing::RunQuilltop(dir.path(), options);
  EXPECT_EQ(result.status, 0) << result.err;
  const int screenRow = c.row + 4;
  EXPECT_EQ(Shown(ReadFile(terminal / "during"), 13, screenRow, 41), kWaiting);
  EXPECT_EQ(Shown(ReadFile(terminal / "tty"), 13, screenRow, 41), c.after + std::string(41 - c.after.size(), ' '));
  const std::string waited = "quilltop: waited 15 milliseconds for another run in " + dir.path() + "\n";
  if (c.saysHowLong) {
    EXPECT_EQ(result.err.substr(0, waited.size()), waited);
  } else {
    EXPECT_EQ(result.err, "");
  }
  EXPECT_NE(ReadFile(dir / "NEWMEM.ASC").find("Member 2"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitShown,
    ::testing::Values(WaitCase{"BeforeAnythingElse", true, {}, 4, "Reading quilltop.cfg", false},
                      WaitCase{"AfterAFirstRunsPlan", false, {"-v"}, 6, "Writing NEWMEM.ANS", true}),
    [](const auto& info) { return std::string(info.param.what); });

// After the wait the run gives up as a file failure does, touching nothing
// (here after a fifth of a second rather than ten minutes).
TEST(OverlappingRuns, TheSecondGivesUpAfterTheWait) {
  TempDir dir;
  MakeBoard(dir, 3);
  int held = HoldLock(dir.path());
  testing::ProgramOptions options;
  ProgramSettings settings;
  settings.lockWait = 200ms;
  options.entry = testing::ProgramEntry(RealSystemCalls(), settings);
  testing::ProgramResult result = testing::RunQuilltop(dir.path(), options);
  close(held);
  EXPECT_EQ(result.status, 33);
  EXPECT_EQ(result.out, "Runtime error 033 at 0007:0070.\r\n");
  EXPECT_EQ(result.err, "quilltop: another run in " + dir.path() + " has held it for 200 milliseconds\n");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"MEMBERS.LOG", "Quilltop.cfg", "Quilltop.lck"}));
}

// A user who may read the board but not write it holds off no run, by any
// lock on anything it may open: the directory, Quilltop.cfg (flock or a
// record lock) or the lock file, which it cannot open.
TEST(OverlappingRuns, AUserWhoMayNotWriteTheBoardHoldsOffNoRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  MakeBoard(dir, 3);
  ASSERT_EQ(Wait(Start(dir.path())), 0);  // the board's lock file is there
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t stranger = fork();
  if (stranger == 0) {
    testing::Nobody user;
    if (!user.Become()) _exit(1);
    int board = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    int config = open((dir / "Quilltop.cfg").c_str(), O_RDONLY);
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    bool held = flock(board, LOCK_EX | LOCK_NB) == 0 && flock(config, LOCK_SH | LOCK_NB) == 0 &&
                fcntl(config, F_SETLK, &whole) == 0;
    bool lockFileShut = open((dir / "Quilltop.lck").c_str(), O_RDONLY) < 0 &&
                        open((dir / "Quilltop.lck").c_str(), O_WRONLY) < 0;
    char ok = held && lockFileShut ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  EXPECT_EQ(ok, 'y') << "the stranger's locks";
  testing::ProgramOptions options;
  ProgramSettings settings;
  settings.lockWait = 200ms;
  options.entry = testing::ProgramEntry(RealSystemCalls(), settings);
  testing::ProgramResult result = testing::RunQuilltop(dir.path(), options);
  kill(stranger, SIGKILL);
  waitpid(stranger, nullptr, 0);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
}  // namespace quilltop
