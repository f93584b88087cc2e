/*
 * Turns the program's arguments into one CommandLine and supplies the texts for help, version and
 * usage errors. Parsing goes from left to right and stops at the first argument that is unknown,
 * repeated or lacks its value; what was gathered until then is dropped and a bare usage error
 * returned. Nothing is printed or opened here.
 */
#include "run/command_line.h"

#include <string_view>
#include <vector>

#ifndef QUILLTOP_VERSION
#error "QUILLTOP_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace quilltop {

// Needs argc of at least 1, since argv[0], the program's name, is skipped.
CommandLine ParseCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandLine line;
  const CommandLine usageError{CommandLineAction::kUsageError, {}, {}};
  // Help and version count only as the sole argument. The loop below does not know them, so
  // "--help --check" is a usage error.
  if (args.size() == 1) {
    if (args[0] == "-h" || args[0] == "--help") return {CommandLineAction::kHelp, {}, {}};
    if (args[0] == "-V" || args[0] == "--version") return {CommandLineAction::kVersion, {}, {}};
  }
  bool directoryGiven = false;
  bool encodingGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view directory;
    if (arg == "--check") {
      // The action itself records that --check was seen, so a second one is refused.
      if (line.action == CommandLineAction::kCheck) return usageError;
      line.action = CommandLineAction::kCheck;
      continue;
    }
    if (arg == "--strict" || arg == "-v" || arg == "--verbose") {
      // The reference picks the field to set, and that field also shows a repeat: "-v --verbose"
      // is refused because both spellings share line.verbose.
      bool& given = arg == "--strict" ? line.strict : line.verbose;
      if (given) return usageError;
      given = true;
      continue;
    }
    // Matched as a whole, so another value after the "=" falls through to the usage error at the
    // end of the chain.
    if (arg == "--log-encoding=cp437") {
      if (encodingGiven) return usageError;
      encodingGiven = true;
      line.encoding = LogEncoding::kCp437;
      continue;
    }
    if (arg == "-C" || arg == "--directory") {
      // Steps onto the value, so the loop does not read it as an option: "-C --check" names a
      // directory called "--check". A "-C" that comes last has no value and is refused.
      if (++i == args.size()) return usageError;
      directory = args[i];
    } else if (arg.starts_with("--directory=")) {
      // 12 is the length of "--directory=".
      directory = arg.substr(12);
    } else if (arg.starts_with("-C")) {
      directory = arg.substr(2);
    } else {
      return usageError;
    }
    // Reached only by the directory spellings, as the other options continue the loop earlier.
    // They share one flag, so "-C a --directory=b" is refused, as is the empty name in
    // "--directory=".
    if (directory.empty() || directoryGiven) return usageError;
    directoryGiven = true;
    line.directory = directory;
  }
  return line;
}

// Written by hand, apart from the parser: an option added to ParseCommandLine has to be added here
// and in UsageErrorText too.
std::string HelpText() {
  return "Usage: quilltop [-C DIR] [--check] [--log-encoding=cp437] [--strict] [-v]\n"
         "       quilltop --help | --version\n"
         "\n"
         "Writes the board's bulletins of newest supporting members (ANSI, ASCII,\n"
         "RIP and WILDCAT) as Quilltop.cfg in the current directory says. Run it\n"
         "in the board's directory, or name that directory with -C.\n"
         "\n"
         "  -C DIR, --directory=DIR  work in DIR, as if started there\n"
         "  --check                  read Quilltop.cfg and the member log as a run\n"
         "                           would, write nothing, and report what a run\n"
         "                           would do and what looks wrong\n"
         "  --log-encoding=cp437     read every member log field as code page 437,\n"
         "                           also one that is valid UTF-8 (by default such\n"
         "                           a field is read as UTF-8)\n"
         "  --strict                 write nothing where --check would warn: end\n"
         "                           with 1 and the warnings, for a timer or cron\n"
         "                           job that must not replace good pages\n"
         "  -v, --verbose            after the run, one line for each bulletin:\n"
         "                           its name, members, the newest, and whether\n"
         "                           its bytes changed\n"
         "  -h, --help               show this text\n"
         "  -V, --version            show the version\n"
         "\n"
         "Exit status: 0 done, 1 Quilltop.cfg or the member log could not be opened\n"
         "(with --check or --strict: a warning), 255 broken off with Ctrl-C, 64 a\n"
         "bad command line, any other value the DOS error number of a failed file\n"
         "operation (see quilltop(1)).\n";
}

std::string VersionText() { return std::string("quilltop ") + QUILLTOP_VERSION + "\n"; }

std::string UsageErrorText() {
  return "usage: quilltop [-C DIR] [--check] [--log-encoding=cp437] [--strict] [-v] | --help | --version\n";
}

}  // namespace quilltop
