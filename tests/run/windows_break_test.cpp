// Ctrl-C and Ctrl-Break in a Windows console: the console's handler sets the
// break, and the run ends at its next console output with "^C" there and
// status 255, as Ctrl-Break does on Linux. This program needs a console of its own (the
// Windows tests run it under a pseudo-terminal, where Wine makes one).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/forwarding_system_calls.h"
#include "run/program.h"
#include "run/screens.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

// Presses the key as the console does. Wine's console sends Ctrl-C alone
// (GenerateConsoleCtrlEvent fails for Ctrl-Break there), so where it fails,
// the event is delivered as Windows delivers every console event: on a
// thread of the process's own, started at kernelbase's CtrlRoutine.
bool Press(DWORD event) {
  if (::GenerateConsoleCtrlEvent(event, 0)) return true;
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  if (routine == nullptr) return false;
  HANDLE thread = ::CreateThread(nullptr, 0, routine, reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0,
                                 nullptr);
  if (thread == nullptr) return false;
  ::CloseHandle(thread);
  return true;
}

// The real system, but the first read of the member log first presses
// Ctrl-C or Ctrl-Break (`event`) and waits until the handler has heard it:
// the break is pending while the ANSI collect stage reads, before any later
// console output.
class BreakWhileReadingTheLog : public testing::ForwardingSystemCalls {
 public:
  explicit BreakWhileReadingTheLog(DWORD event) : event_(event) {}
  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    SystemFailure failure = next_.Open(path, purpose, made, file);
    std::string name = path;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!failure && name == "members.log") logHandles_.push_back(file.Handle().handle);
    return failure;
  }
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    if (!pressed_ && std::find(logHandles_.begin(), logHandles_.end(), file.Handle().handle) != logHandles_.end()) {
      pressed_ = true;
      heard_ = Press(event_);
      for (int i = 0; heard_ && i < 500 && gBreakRequested == 0; ++i) ::Sleep(10);
      heard_ = heard_ && gBreakRequested != 0;
    }
    return next_.Read(file, into, count, got);
  }
  bool heard() const { return heard_; }

 private:
  DWORD event_;
  std::vector<void*> logHandles_;  // those of the member log's opens
  bool pressed_ = false;
  bool heard_ = false;
};

// The console window's rows as text, top to bottom.
std::vector<std::wstring> ConsoleRows() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::vector<std::wstring> rows;
  if (!::GetConsoleScreenBufferInfo(out, &info)) return rows;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
    std::wstring row(static_cast<std::size_t>(width), L' ');
    DWORD got = 0;
    ::ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(width), COORD{info.srWindow.Left, y}, &got);
    rows.push_back(row);
  }
  return rows;
}

struct BreakKey {
  const char* name;
  DWORD event;
};

class WindowsBreakTest : public ::testing::TestWithParam<BreakKey> {};

TEST_P(WindowsBreakTest, EndsTheRunAtTheNextConsoleOutput) {
  DWORD mode;
  ASSERT_TRUE(::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) << "no console to press Ctrl-C in";
  testing::CurrentTempDir dir;
  testing::WriteFile("Quilltop.cfg", testing::ConfigText({"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "N",
                                                          "newmem.rip", "N", "newmem.bbs", "DATE"}));
  testing::WriteFile("members.log",
                     testing::MemberBlock({.date = "03/14/94", .name = "ADA LOVELACE", .amount = "$25.00"}));

  BreakWhileReadingTheLog sys(GetParam().event);
  char name[] = "quilltop";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv, sys), 255);
  ASSERT_TRUE(sys.heard());

  // The ANSI row, then "^C" where the ASCII row would have begun.
  const std::vector<std::wstring> rows = ConsoleRows();
  auto writing = std::find_if(rows.begin(), rows.end(), [](const std::wstring& row) {
    return row.find(L"Writing NEWMEM.ANS") != std::wstring::npos;
  });
  ASSERT_NE(writing, rows.end());
  ASSERT_NE(writing + 1, rows.end());
  EXPECT_EQ((writing + 1)->find(L"^C"), writing->find(L"Writing"));
  for (const std::wstring& row : rows) EXPECT_EQ(row.find(L"NEWMEM.ASC"), std::wstring::npos);
  EXPECT_FALSE(testing::FileExists("newmem.asc"));
  EXPECT_EQ(testing::DotFiles("."), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsBreakTest,
                         ::testing::Values(BreakKey{"CtrlC", CTRL_C_EVENT}, BreakKey{"CtrlBreak", CTRL_BREAK_EVENT}),
                         [](const ::testing::TestParamInfo<BreakKey>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
