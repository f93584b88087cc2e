// The built program in a terminal: it runs under a pseudo-terminal of 80 x 25
// and everything it sends there goes through a real terminal emulator; the
// screen is then compared cell by cell with the screen the run must leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/screen_emulator.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::ScreenEmulator;
using testing::TempDir;
using testing::TerminalColourOfPc;
using testing::WriteFile;

// ---- the program under a pseudo-terminal --------------------------------

// Starts quilltop in `dir` with a pseudo-terminal as its controlling
// terminal and standard input; standard output and error go to pipes, so
// that the terminal shows only what the program draws on it.
class TerminalRun {
 public:
  // `input`, where given, is opened as the program's standard input (the
  // terminal's otherwise).
  TerminalRun(const std::string& dir, int columns = 80, int rows = 25, const char* locale = "C.UTF-8",
              const std::string& input = {})
      : screen_(columns, rows) {
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) {
      ::dup2(outPipe[1], STDOUT_FILENO);
      ::dup2(errPipe[1], STDERR_FILENO);
      if (::chdir(dir.c_str()) != 0) ::_exit(120);
      if (!input.empty()) {
        // The terminal stays open elsewhere: with no descriptor of it left,
        // the system would hang it up.
        int in = ::open(input.c_str(), O_RDONLY);
        if (in < 0 || ::dup(STDIN_FILENO) < 0 || ::dup2(in, STDIN_FILENO) < 0) ::_exit(121);
        ::close(in);
      }
      ::setenv("LC_ALL", locale, 1);
      std::string binary = testing::QuilltopBinary();
      char* argv[] = {binary.data(), nullptr};
      ::execv(binary.c_str(), argv);
      ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
  }

  ~TerminalRun() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, out_, err_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // Reads what the program sends until `done` holds or all it sends has
  // been read. False when it went silent for a minute with `done` false, so
  // that a broken program fails the test instead of hanging it.
  bool ReadUntil(const std::function<bool()>& done) {
    while (!done()) {
      if (master_ < 0 && out_ < 0 && err_ < 0) return false;
      pollfd fds[3];
      int* owners[3];
      nfds_t n = 0;
      for (int* fd : {&master_, &out_, &err_}) {
        if (*fd < 0) continue;
        fds[n] = {*fd, POLLIN, 0};
        owners[n++] = fd;
      }
      int ready = ::poll(fds, n, 60000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      for (nfds_t i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        char buf[65536];
        ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {  // the terminal gives EIO once the program is gone
          ::close(*owners[i]);
          *owners[i] = -1;
          continue;
        }
        std::string_view bytes(buf, static_cast<std::size_t>(got));
        if (owners[i] == &master_) {
          sent_.append(bytes);
          screen_.Feed(bytes);
        } else {
          (owners[i] == &out_ ? stdout_ : stderr_).append(bytes);
        }
      }
    }
    return true;
  }

  // Reads everything, then the exit status; -1 when it did not exit.
  int Finish() {
    ReadUntil([this] { return master_ < 0 && out_ < 0 && err_ < 0; });
    int status = 0;
    if (master_ >= 0 || out_ >= 0 || err_ >= 0) return -1;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid() const { return pid_; }
  const ScreenEmulator& screen() const { return screen_; }
  const std::string& sent() const { return sent_; }
  const std::string& out() const { return stdout_; }
  const std::string& err() const { return stderr_; }

 private:
  ScreenEmulator screen_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int master_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string sent_, stdout_, stderr_;
};

// ---- the screen the run must leave ---------------------------------------

// PC text palette numbers.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kLightGreen = 10, kLightRed = 12;

struct Expected {
  char32_t ch = U' ';
  int fg = kLightGrey;
  int bg = kBlack;
};

class ExpectedScreen {
 public:
  ExpectedScreen() { Fill(1, 1, 80, 25, kBlack); }

  void Fill(int left, int top, int right, int bottom, int bg) {
    for (int row = top; row <= bottom; ++row) {
      for (int col = left; col <= right; ++col) cells_[row - 1][col - 1] = {U' ', kLightGrey, bg};
    }
  }

  // Text from a window position on, going on at the window's left column
  // of the next row past its right edge.
  void Put(int left, int top, int right, int column, int row, const std::u32string& text, int fg, int bg) {
    for (char32_t ch : text) {
      if (column > right - left + 1) {
        column = 1;
        ++row;
      }
      cells_[top + row - 2][left + column - 2] = {ch, fg, bg};
      ++column;
    }
  }

  const Expected& At(int column, int row) const { return cells_[row - 1][column - 1]; }

 private:
  Expected cells_[25][80];
};

std::u32string Repeat(char32_t ch, int count) { return std::u32string(static_cast<std::size_t>(count), ch); }

std::u32string Text(const std::string& ascii) {
  std::u32string text;
  for (unsigned char c : ascii) text += c == '\n' ? U'\u25D9' : static_cast<char32_t>(c);
  return text;
}

// The title box in window (5, 5, 75, 14), and the progress lines in it.
void TitleBox(ExpectedScreen& s) {
  s.Fill(5, 5, 75, 14, kLightGrey);
  const std::u32string open = U"\u2551" + Repeat(U' ', 68) + U"\u2551";
  const std::u32string rows[10] = {
      U"\u2554" + Repeat(U'\u2550', 68) + U"\u2557",
      open,
      U"\u2560" + Repeat(U'\u2550', 68) + U"\u2563",
      open,
      open,
      open,
      open,
      open,
      open,
      U"\u255A" + Repeat(U'\u2550', 68) + U"\u255D",
  };
  for (int row = 1; row <= 10; ++row) s.Put(5, 5, 75, 1, row, rows[row - 1], kBlack, kLightGrey);
  s.Put(5, 5, 75, 5, 2, Text("  QuillTop 1.04 - Maplerun Codeshop (555) 013-6690/6691/6692"), kRed, kLightGrey);
}

void Progress(ExpectedScreen& s, int row, const std::u32string& text) {
  s.Put(5, 5, 75, 9, row, text, kBlue, kLightGrey);
}

void NothingSelected(ExpectedScreen& s) {
  Progress(s, 6, Text("No ANSI File Selected"));
  Progress(s, 7, Text("No ASCII File Selected"));
  Progress(s, 8, Text("No RIP File Selected"));
  Progress(s, 9, Text("No WILDCAT File Selected"));
}

// Characters and background of every cell, the foreground of every cell
// that shows a character (a blank shows only its background), no other
// rendition anywhere.
void ExpectScreen(const ScreenEmulator& term, const ExpectedScreen& want) {
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      testing::EmulatedCell got = term.At(col, row);
      const Expected& e = want.At(col, row);
      bool same = got.ch == e.ch && got.bg == TerminalColourOfPc(e.bg) && got.plain &&
                  (e.ch == U' ' || got.fg == TerminalColourOfPc(e.fg));
      if (!same && ++wrong <= 8) {
        ADD_FAILURE() << "cell " << col << "," << row << ": U+" << std::hex << static_cast<unsigned>(got.ch) << " fg "
                      << std::dec << got.fg << " bg " << got.bg << ", want U+" << std::hex
                      << static_cast<unsigned>(e.ch) << " fg " << std::dec << TerminalColourOfPc(e.fg) << " bg "
                      << TerminalColourOfPc(e.bg) << "\nrow: " << term.RowText(row);
      }
    }
  }
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::vector<std::string> NoneSelected(const std::string& logPath) {
  return {logPath, "N", "newmem.ans", "n", "newmem.asc", "No", "newmem.rip", "", "newmem.bbs", "DATE"};
}

// ---- the runs --------------------------------------------------------------

struct EndCase {
  const char* name;
  std::string config;
  std::string logShown;  // "Reading " and this on row 5
};

TEST(TerminalRunTest, NormalEndWithNothingSelected) {
  const std::string longLog = "board/" + std::string(90, 'm') + "/members.log";  // 108 characters
  std::string lfOnly;
  for (const std::string& line : NoneSelected("members.log")) lfOnly += line + "\n";
  const EndCase cases[] = {
      {"short log path", ConfigText(NoneSelected("members.log")), "MEMBERS.LOG"},
      {"log path wrapping over the frame", ConfigText(NoneSelected(longLog)), Upper(longLog)},
      // Written on Linux: the same ten values.
      {"LF-only line ends", lfOnly, "MEMBERS.LOG"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "Quilltop.cfg", c.config);
    TerminalRun run(dir.path());
    ASSERT_EQ(run.Finish(), 0) << run.err();
    EXPECT_EQ(run.out(), "");
    // Nothing selected is a likely mistake, said after the run.
    EXPECT_EQ(run.err(),
              "quilltop: warning: no bulletin is selected: none of lines 2, 4, 6 and 8 of Quilltop.cfg "
              "begins with Y\n");

    ExpectedScreen want;
    TitleBox(want);
    Progress(want, 4, Text("Reading quilltop.cfg"));
    Progress(want, 5, Text("Reading " + c.logShown));
    NothingSelected(want);  // later texts overwrite only as many cells as they have
    ExpectScreen(run.screen(), want);
    EXPECT_EQ(run.screen().cursorColumn(), 1);
    EXPECT_EQ(run.screen().cursorRow(), 15);
    EXPECT_TRUE(run.screen().penIsDefault());
    EXPECT_EQ(testing::ForeignControl(run.sent()), "");
    // Nothing selected: no file beside the configuration.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

// Under LANG=C the box keeps its shape: its frame in + = |.
TEST(TerminalRunTest, WithoutUtf8TheFrameIsDrawnInAscii) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", ConfigText(NoneSelected("members.log")));
  TerminalRun run(dir.path(), 80, 25, "C");
  ASSERT_EQ(run.Finish(), 0) << run.err();
  const std::string top = "+" + std::string(68, '=') + "+";
  EXPECT_NE(run.screen().RowText(5).find(top), std::string::npos) << run.screen().RowText(5);
  EXPECT_NE(run.screen().RowText(7).find(top), std::string::npos) << run.screen().RowText(7);
  EXPECT_EQ(run.screen().RowText(6).substr(4, 1), "|") << run.screen().RowText(6);
  EXPECT_EQ(run.screen().RowText(6).substr(73, 1), "|") << run.screen().RowText(6);
}

// The same screen where a file beside it is nearly Quilltop.cfg, as Notepad
// names what it saves: the line on standard error names that file.
TEST(TerminalRunTest, MissingConfigurationShowsItsStopScreen) {
  struct Case {
    const char* beside;  // a file in the directory, or nullptr
    std::string words;   // after "No such file or directory"
  };
  const Case cases[] = {
      {nullptr, ""},
      {"Quilltop.cfg.txt", " (Quilltop.cfg.txt is there: rename it Quilltop.cfg)"},
      {"QUILLTOP.CFG.TXT", " (QUILLTOP.CFG.TXT is there: rename it Quilltop.cfg)"},
      {"Quilltop.txt", ""},
      {"Quilltop.cfg.bak", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.beside != nullptr) WriteFile(dir / c.beside, ConfigText(NoneSelected("members.log")));
    TerminalRun run(dir.path());
    ASSERT_EQ(run.Finish(), 1);
    EXPECT_EQ(run.out(), "");
    EXPECT_EQ(run.err(), "quilltop: cannot open Quilltop.cfg in " + std::filesystem::canonical(dir.path()).string() +
                             ": No such file or directory" + c.words + "\n");

    ExpectedScreen want;
    TitleBox(want);
    want.Fill(1, 1, 75, 25, kBlack);
    want.Put(1, 1, 75, 1, 4, Text("QUILLTOP.CFG NOT FOUND!"), kLightRed, kBlack);
    want.Put(1, 1, 75, 1, 6, Text("Please make sure that QUILLTOP.EXE & QUILLTOP.CFG are in"), kLightGreen, kBlack);
    want.Put(1, 1, 75, 1, 7, Text("the same directory, and change to that directory before"), kLightGreen, kBlack);
    want.Put(1, 1, 75, 1, 8, Text("running QUILLTOP.EXE"), kLightGreen, kBlack);
    ExpectScreen(run.screen(), want);
    EXPECT_EQ(run.screen().cursorColumn(), 1);
    EXPECT_EQ(run.screen().cursorRow(), 9);
    EXPECT_EQ(testing::ForeignControl(run.sent()), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), c.beside != nullptr ? 1 : 0);
  }
}

// Ctrl-Break while the ANSI collect stage waits for the member log (the
// standard input, a FIFO that the test holds open at both ends, so that the
// program's read waits for its bytes): the run goes on to the next console output, the ASCII
// row, and ends there with "^C" and status 255.
TEST(TerminalRunTest, CtrlBreakEndsTheRunAtTheNextConsoleOutput) {
  TempDir dir;
  // The member log is the standard input, a pipe that the test writes to.
  WriteFile(dir / "Quilltop.cfg",
            ConfigText({"", "Y", "newmem.ans", "N", "newmem.asc", "N", "newmem.rip", "N", "newmem.bbs", "DATE"}));
  ASSERT_EQ(::mkfifo((dir / "LOG.PIPE").c_str(), 0644), 0);
  int log = ::open((dir / "LOG.PIPE").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(log, 0);

  TerminalRun run(dir.path(), 80, 25, "C.UTF-8", dir / "LOG.PIPE");
  const std::u32string writing = Text("Writing NEWMEM.ANS");
  auto showsWriting = [&] {
    for (std::size_t i = 0; i < writing.size(); ++i) {
      if (run.screen().At(13 + static_cast<int>(i), 10).ch != writing[i]) return false;
    }
    return true;
  };
  ASSERT_TRUE(run.ReadUntil(showsWriting)) << run.screen().RowText(10);
  // The signal is pending before the log can end, so the flag is set before
  // the stage can finish and before any later console output.
  ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
  std::string block = testing::MemberBlock({.date = "03/14/94", .name = "ADA LOVELACE", .amount = "$25.00"});
  ASSERT_EQ(::write(log, block.data(), block.size()), static_cast<ssize_t>(block.size()));
  ::close(log);  // the last writer: the program reads the block, then the end

  EXPECT_EQ(run.Finish(), 255);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(run.err(), "");
  ExpectedScreen want;
  TitleBox(want);
  Progress(want, 4, Text("Reading quilltop.cfg"));
  Progress(want, 5, Text("Reading "));
  Progress(want, 6, writing);
  Progress(want, 7, Text("^C"));
  ExpectScreen(run.screen(), want);
  EXPECT_EQ(run.screen().cursorColumn(), 5);  // column 1 of window row 8
  EXPECT_EQ(run.screen().cursorRow(), 12);
}

// Without a controlling terminal (cron, a board event) the screen goes
// nowhere: standard output stays empty and the run ends as in a terminal.
TEST(NoTerminalTest, NothingIsWrittenToStandardOutput) {
  struct Case {
    bool withConfig;
    int status;
    std::size_t errLines;
  };
  for (const Case& c : {Case{true, 0, 1}, Case{false, 1, 1}}) {  // a warning, or the stop's plain words
    TempDir dir;
    if (c.withConfig) WriteFile(dir / "Quilltop.cfg", ConfigText(NoneSelected("members.log")));
    testing::ProgramResult r = testing::RunQuilltop(dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.err.begin(), r.err.end(), '\n')), c.errLines) << r.err;
  }
}

}  // namespace
}  // namespace quilltop
