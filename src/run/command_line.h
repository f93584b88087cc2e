// The command line. The program is meant to run with none: a board event or
// cron starts it in the board's directory. -C names that directory instead,
// --check looks at the board without writing, and two options only ask
// about the program.
#pragma once

#include <string>

#include "memberlog/utf8_field.h"

namespace quilltop {

// Exit status for a command line the program does not understand (EX_USAGE;
// 2 already means "file not found" here).
constexpr int kUsageStatus = 64;

enum class CommandLineAction { kRun, kCheck, kHelp, kVersion, kUsageError };

struct CommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  std::string directory;  // -C DIR, --directory=DIR: where to work; empty: here
  // --log-encoding=cp437: the member log's fields as the bytes they hold.
  LogEncoding encoding = LogEncoding::kUtf8WhereValid;
  // --strict: a board that --check warns about is not written.
  bool strict = false;
  // -v, --verbose: one line for each page written, after the run.
  bool verbose = false;
  // For kUsageError: which argument and why, for the line before the usage
  // line ("unknown option --bogus", "-C needs a directory").
  std::string mistake;
};

// [-C DIR | --directory=DIR] [--check] [--log-encoding=cp437] [--strict]
// [-v | --verbose], in any order, each at most once; or -h/--help or
// -V/--version alone. Anything else is kUsageError, with its mistake.
CommandLine ParseCommandLine(int argc, char** argv);

std::string HelpText();        // LF line ends
std::string VersionText();     // "quilltop 1.04\n"
std::string UsageErrorText();  // one line for standard error

}  // namespace quilltop
