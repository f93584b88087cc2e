#include "platform/dos_name.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <optional>
#include <vector>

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
  if (sys.ListDirectory(dir.empty() ? "." : dir.c_str(), entries) != 0) {
    if (errno == ENOMEM) throw std::bad_alloc();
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
      if (sys.NameStatus(candidate.c_str(), &st) != 0) {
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

}  // namespace quilltop
