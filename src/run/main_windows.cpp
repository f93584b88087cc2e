// quilltop.exe: the command line as Windows gives it, in Unicode, taken into
// code page 437 like every name the program handles
// (platform/wide_command_line.h), so that -C names the same directory that
// the system then enters.
#include <string>
#include <vector>

#include "run/program.h"
#include "system/system_calls.h"
#include "system/wide_command_line.h"

// No standard stream that the caller closed is opened anew, as the POSIX
// entry does: the standard streams are the handles the process started
// with (SystemCalls::Standard, windows/system_calls_windows.cpp), apart
// from every file the run opens, so a handle that is not there stays so,
// and no file takes its place.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args = quilltop::Cp437Arguments(argc, wargv);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return quilltop::RunProgram(argc, argv.data(), quilltop::RealSystemCalls());
}
