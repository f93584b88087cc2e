// quilltop.exe: the command line as Windows gives it, in Unicode, taken into
// code page 437 like every name the program handles (windows/names_windows.h), so
// that -C names the same directory that the system then enters.
#include <string>
#include <vector>

#include "platform/system_calls.h"
#include "platform/windows/names_windows.h"
#include "run/program.h"

int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(quilltop::NarrowName(wargv[i]));
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return quilltop::RunProgram(argc, argv.data(), quilltop::RealSystemCalls());
}
