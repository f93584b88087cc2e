// quilltop.exe with the member log on its standard input through a pipe, as
// a board's event runs it (type MEMBERS.LOG | quilltop): the writer has
// closed its end by the time the log is read, and Windows reports that as
// a broken pipe. The run reads the log to its end all the same and ends
// with 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

// The built quilltop.exe, as Windows names it (under Wine a Unix path is
// reached through drive Z:).
std::wstring QuilltopExe() {
  std::string path = QUILLTOP_EXE;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return std::filesystem::path(path).make_preferred().wstring();
}

TEST(WindowsPipeInput, AMemberLogWhoseWriterHasClosedIsReadToItsEnd) {
  testing::CurrentTempDir dir;
  testing::WriteFile("Quilltop.cfg", testing::ConfigText({"", "Y", "newmem.ans", "N", "", "N", "", "N", "", "DATE"}));
  const std::string log = testing::MemberBlock({.date = "03/14/94", .name = "ADA LOVELACE", .amount = "$25.00"}) +
                          testing::MemberBlock({.date = "03/15/94", .name = "GRACE HOPPER", .amount = "$10.00"});

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reading = INVALID_HANDLE_VALUE;
  HANDLE writing = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(::CreatePipe(&reading, &writing, &inherited, 1 << 16));
  ASSERT_TRUE(::SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0));
  HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                             nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  // Written whole and closed before the run reads: what the run meets at
  // the log's end is the pipe broken.
  DWORD put = 0;
  ASSERT_TRUE(::WriteFile(writing, log.data(), static_cast<DWORD>(log.size()), &put, nullptr));
  ASSERT_EQ(put, log.size());
  ::CloseHandle(writing);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reading;
  startup.hStdOutput = nul;
  startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  std::wstring exe = QuilltopExe();
  std::wstring line = L"\"" + exe + L"\"";
  ASSERT_TRUE(::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process))
      << ::GetLastError();
  ::CloseHandle(reading);
  ::CloseHandle(nul);
  ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD status = 1000;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);

  EXPECT_EQ(status, 0u);
  const std::string page = testing::ReadFile("newmem.ans");
  EXPECT_NE(page.find("ADA LOVELACE"), std::string::npos);
  EXPECT_NE(page.find("GRACE HOPPER"), std::string::npos);
}

}  // namespace
}  // namespace quilltop
