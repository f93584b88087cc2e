// The command line. The program is meant to run with none: a board event or
// cron starts it in the board's directory. The few options only ask about it.
#pragma once

#include <string>

namespace quilltop {

// Exit status for a command line the program does not understand (EX_USAGE;
// 2 already means "file not found" here).
constexpr int kUsageStatus = 64;

enum class CommandLineAction { kRun, kHelp, kVersion, kUsageError };

CommandLineAction ParseCommandLine(int argc, char** argv);

std::string HelpText();         // LF line ends
std::string VersionText();      // "quilltop 1.04\n"
std::string UsageErrorText();   // one line for standard error

}  // namespace quilltop
