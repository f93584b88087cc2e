#include "run/command_line.h"

#include <string_view>

#ifndef QUILLTOP_VERSION
#error "QUILLTOP_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace quilltop {

CommandLineAction ParseCommandLine(int argc, char** argv) {
  if (argc <= 1) return CommandLineAction::kRun;
  if (argc == 2) {
    std::string_view arg = argv[1];
    if (arg == "-h" || arg == "--help") return CommandLineAction::kHelp;
    if (arg == "-V" || arg == "--version") return CommandLineAction::kVersion;
  }
  return CommandLineAction::kUsageError;
}

std::string HelpText() {
  return "Usage: quilltop\n"
         "       quilltop --help | --version\n"
         "\n"
         "Writes the board's bulletins of newest supporting members (ANSI, ASCII,\n"
         "RIP and WILDCAT) as Quilltop.cfg in the current directory says. It takes\n"
         "no arguments: run it in the board's directory.\n"
         "\n"
         "  -h, --help     show this text\n"
         "  -V, --version  show the version\n"
         "\n"
         "Exit status: 0 done, 1 Quilltop.cfg or the member log could not be opened,\n"
         "255 broken off with Ctrl-C, 64 a bad command line, any other value the\n"
         "DOS error number of a failed file operation (see quilltop(1)).\n";
}

std::string VersionText() { return std::string("quilltop ") + QUILLTOP_VERSION + "\n"; }

std::string UsageErrorText() { return "usage: quilltop [--help | --version]\n"; }

}  // namespace quilltop
