#include "platform/shell_command.h"

#include <string>

namespace quilltop {
namespace {

// One word for sh: in single quotes, where it needs any, each ' in it
// written as '\''.
std::string ShellWord(const std::string& word) {
  if (!word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+,:@%=") ==
                           std::string::npos) {
    return word;
  }
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::optional<std::string> DropLastLinesCommand(const std::string& path, std::size_t count) {
  // GNU sed, in the C locale so that any byte of the file is a character:
  // the last line alone goes with $d; more are held back, COUNT lines at a
  // time, and what falls out of the window is printed. A log that is a
  // symbolic link is edited where it leads, the link kept: -i alone would
  // put a copy in the link's place, which the board no longer writes.
  const std::string script =
      count <= 1 ? "-e '$d'" : "-e :a -e '$d;N;2," + std::to_string(count) + "ba' -e 'P;D'";
  return "LC_ALL=C sed -i --follow-symlinks " + script + " -- " + ShellWord(path);
}

}  // namespace quilltop
