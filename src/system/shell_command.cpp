/*
 * Puts a relative path under a directory, leaving an absolute one as given.
 */
#include "system/shell_command.h"

#include <string>

#include "system/path_names.h"

namespace quilltop {

std::string InDirectory(const std::string& directory, const std::string& path) {
  if (IsAbsolutePath(path) || directory.empty()) return path;
  // "/" and "a" give "/a", not "//a".
  return LastComponentStart(directory) == directory.size() ? directory + path : directory + kPathSeparator + path;
}

}  // namespace quilltop
