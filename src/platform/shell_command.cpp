#include "platform/shell_command.h"

#include "platform/path_names.h"

namespace quilltop {
namespace {

#ifndef _WIN32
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
#endif

bool IsAbsolute(const std::string& path) {
#ifdef _WIN32
  return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

std::string InDirectory(const std::string& directory, const std::string& path) {
  if (IsAbsolute(path) || directory.empty()) return path;
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  return LastComponentStart(directory) == directory.size() ? directory + path : directory + separator + path;
}

std::optional<std::string> DropTrailingBlankLinesCommand(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return std::nullopt;
#else
  // GNU sed: a blank line is held, with the blank lines after it, until a
  // line that is not blank prints them all or the end of the file drops
  // them. The C locale, so that any byte of the file is a character.
  return "LC_ALL=C sed -i -e :a -e '/^[[:space:]]*$/{$d;N;ba' -e '}' -- " + ShellWord(path);
#endif
}

}  // namespace quilltop
