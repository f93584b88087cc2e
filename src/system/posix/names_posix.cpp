// Names and paths as POSIX spells them: names looked up ignoring case
// (dos_name.h), separators and roots (path_names.h), and the commands a
// warning suggests, for sh (shell_command.h).
#include <sys/stat.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "system/dos_name.h"
#include "system/path_names.h"
#include "system/shell_command.h"

namespace quilltop {

// A POSIX file system stores a name byte for byte.
std::string NameAsStored(const std::string& path) { return path; }

namespace {

// The entry of `dir` that equals `name` ignoring case, the first in byte
// order; none when there is none or the directory cannot be listed. A
// listing that gets no memory is the run's failed allocation, not a name
// that matches nothing: the file is there, and the run must not say that it
// is missing.
std::optional<std::string> FindIgnoringCase(SystemCalls& sys, const std::string& dir, const std::string& name) {
  std::vector<std::string> entries;
  if (const SystemFailure failure = sys.ListDirectory(dir.empty() ? "." : dir, entries)) {
    if (failure.Is(FailureKind::kNoMemory)) throw std::bad_alloc();
    return std::nullopt;
  }
  std::optional<std::string> best;
  for (const std::string& entry : entries) {
    if (EqualIgnoringAsciiCase(name, entry) && (!best || *best > entry)) best = entry;
  }
  return best;
}

}  // namespace

std::string ResolveDosName(SystemCalls& sys, const std::string& path) {
  if (path.empty() || HoldsNul(path)) return path;
  std::string resolved;
  std::size_t start = 0;
  bool missing = false;  // once a component matches nothing, the rest is as given
  while (true) {
    std::size_t slash = path.find('/', start);
    std::string component = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!missing && !component.empty() && component != "." && component != "..") {
      std::string candidate = resolved + component;
      struct stat st;
      if (sys.NameStatus(candidate, st)) {
        if (auto match = FindIgnoringCase(sys, resolved, component)) {
          component = *match;
        } else {
          missing = true;
        }
      }
    }
    resolved += component;
    if (slash == std::string::npos) break;
    resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

std::string SpellingOnDisk(SystemCalls& sys, const std::string& path) { return ResolveDosName(sys, path); }

const char* const kPathSeparators = "/";
const char kPathSeparator = '/';

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool IsWindowsPathElsewhere(const std::string& path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || path.find('\\') != std::string::npos;
}

namespace {

// One word for sh: in single quotes, where it needs any, each ' in it
// written as '\''.
std::string ShellWord(const std::string& word) {
  if (!word.empty() &&
      word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+,:@%=") ==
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
  const std::string script = count <= 1 ? "-e '$d'" : "-e :a -e '$d;N;2," + std::to_string(count) + "ba' -e 'P;D'";
  return "LC_ALL=C sed -i --follow-symlinks " + script + " -- " + ShellWord(path);
}

}  // namespace quilltop
