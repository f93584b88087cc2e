/*
 * Turns argv into a single CommandLine value in one pass from left to right, which returns at the
 * first argument it refuses, so the mistake reported is the leftmost one. Nothing here prints or
 * exits: the outcome is in the action field, and the help, version and usage texts are returned as
 * strings.
 */
#include "run/command_line.h"

#include <optional>
#include <string_view>
#include <vector>

#ifndef QUILLTOP_VERSION
#error "QUILLTOP_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace quilltop {

namespace {

// A command line that is refused, with the words that say which argument
// and why.
CommandLine Refused(std::string why) {
  // Starts from a fresh CommandLine, so options accepted before the mistake are dropped: after
  // "--strict --bogus" the result has strict false.
  CommandLine line;
  line.action = CommandLineAction::kUsageError;
  line.mistake = std::move(why);
  return line;
}

// How an argument that is no option of the program is named: an empty one
// would otherwise vanish from the words.
std::string Unknown(std::string_view arg) {
  if (arg.empty()) return "unknown argument '' (an empty one)";
  return std::string(arg.starts_with("-") ? "unknown option " : "unknown argument ") + std::string(arg);
}

}  // namespace

// argc must be at least 1, as the arguments are taken from argv + 1 on. The views point into argv;
// the directory is copied into the result.
CommandLine ParseCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandLine line;
  auto asks = [](std::string_view arg) { return arg == "-h" || arg == "--help" || arg == "-V" || arg == "--version"; };
  if (args.size() == 1 && asks(args[0])) {
    line.action = args[0] == "-h" || args[0] == "--help" ? CommandLineAction::kHelp : CommandLineAction::kVersion;
    return line;
  }
  // Each option at most once: the spelling it was first given in, for the
  // words that refuse it again.
  std::string_view directoryGiven, encodingGiven, checkGiven, strictGiven, verboseGiven;
  // An empty `given` means not seen yet, which works because the callers never pass an empty
  // spelling. "-v -v" yields "-v is given twice", "-v --verbose" yields "--verbose repeats -v".
  auto once = [](std::string_view& given, std::string_view arg) -> std::optional<CommandLine> {
    if (given.empty()) {
      given = arg;
      return std::nullopt;
    }
    return Refused(given == arg ? std::string(arg) + " is given twice"
                                : std::string(arg) + " repeats " + std::string(given));
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view directory;
    std::optional<CommandLine> twice;
    // A lone -h or -V has returned above, so one met here has company, even if only itself
    // repeated.
    if (asks(arg)) return Refused(std::string(arg) + " is given alone, with no other argument");
    if (arg == "--check") {
      if ((twice = once(checkGiven, arg))) return *twice;
      line.action = CommandLineAction::kCheck;
      continue;
    }
    if (arg == "--strict") {
      if ((twice = once(strictGiven, arg))) return *twice;
      line.strict = true;
      continue;
    }
    if (arg == "-v" || arg == "--verbose") {
      if ((twice = once(verboseGiven, arg))) return *twice;
      line.verbose = true;
      continue;
    }
    // Must come before the fallback at the end of the chain, which would call "--check=1" an
    // unknown option.
    if (arg.starts_with("--strict=") || arg.starts_with("--verbose=") || arg.starts_with("--check=")) {
      return Refused(std::string(arg.substr(0, arg.find('='))) + " takes no value");
    }
    if (arg == "--log-encoding" || arg.starts_with("--log-encoding=")) {
      // The bare form is refused too and does not take the next argument as its value. With one
      // accepted spelling left, a repeat is always "given twice".
      if (arg != "--log-encoding=cp437") return Refused("--log-encoding takes cp437");
      if ((twice = once(encodingGiven, arg))) return *twice;
      line.encoding = LogEncoding::kCp437;
      continue;
    }
    std::string_view option;
    if (arg == "-C" || arg == "--directory") {
      option = arg;
      // The next argument is taken whatever it looks like: "-C --check" works in a directory named
      // "--check". As the last argument, -C leaves `directory` empty, which is refused below.
      if (i + 1 < args.size()) directory = args[++i];
    } else if (arg.starts_with("--directory=")) {
      option = "--directory";
      // 12 is the length of "--directory=".
      directory = arg.substr(12);
    } else if (arg.starts_with("-C")) {
      option = "-C";
      directory = arg.substr(2);
    } else {
      return Refused(Unknown(arg));
    }
    // Catches "-C" at the end, an empty argument after it, and "--directory=". It precedes the
    // repeat test, so "-C a -C" reports the missing directory.
    if (directory.empty()) return Refused(std::string(option) + " needs a directory");
    if ((twice = once(directoryGiven, option))) return *twice;
    line.directory = directory;
  }
  return line;
}

// The options in the first usage line also stand in UsageErrorText, so a change to one belongs in
// both.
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

// QUILLTOP_VERSION has to expand to a quoted string, as it is appended to a std::string.
std::string VersionText() { return std::string("quilltop ") + QUILLTOP_VERSION + "\n"; }

std::string UsageErrorText() {
  return "usage: quilltop [-C DIR] [--check] [--log-encoding=cp437] [--strict] [-v] | --help | --version\n";
}

}  // namespace quilltop
