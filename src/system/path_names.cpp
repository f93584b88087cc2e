#include "system/path_names.h"

namespace quilltop {

std::size_t LastComponentStart(const std::string& path) {
  return path.find_last_of(kPathSeparators) + 1;  // npos + 1 is 0
}

std::string DirectoryOf(const std::string& path) {
  std::size_t start = LastComponentStart(path);
  if (start == 0) return ".";
  std::string dir = path.substr(0, start - 1);
  // What is left before the last separator names no directory of its own:
  // the separator itself is the root ("/", "C:\", or the drive "C:").
  if (dir.empty() || path[start - 1] == ':' || dir.back() == ':') return path.substr(0, start);
  return dir;
}

}  // namespace quilltop
