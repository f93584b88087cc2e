/*
 * Judges paths by their characters alone, without asking the file system.
 */
#include "platform/path_names.h"

namespace quilltop {

const char* const kPathSeparators = "/";
const char kPathSeparator = '/';

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool IsWindowsPathElsewhere(const std::string& path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // One backslash anywhere suffices, though POSIX allows it in a name: "a\b" is true.
  return drive || path.find('\\') != std::string::npos;
}

}  // namespace quilltop
