/*
 * Turns the wide argument vector into narrow strings through NarrowName, one per argument and in
 * order.
 */
#include "platform/wide_command_line.h"

#include "platform/windows/names_windows.h"

namespace quilltop {

std::vector<std::string> Cp437Arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(NarrowName(argv[i]));
  return args;
}

}  // namespace quilltop
