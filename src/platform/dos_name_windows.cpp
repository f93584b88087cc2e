// Windows matches file names ignoring case itself, as DOS did: a name is
// handed to the system as it is, with no look at any directory.
#include "platform/dos_name.h"

#include "platform/path_names.h"
#include "platform/system_types.h"

namespace quilltop {

std::string ResolveDosName(SystemCalls&, const std::string& path) { return path; }

std::string ResolveNewName(SystemCalls& sys, const std::string& path, const std::string& spelling) {
  FileStatus st;
  if (spelling.size() != path.size() || HoldsNul(path) || sys.Lstat(path.c_str(), &st) == 0) return path;
  return path.substr(0, LastComponentStart(path)) + spelling.substr(LastComponentStart(spelling));
}

}  // namespace quilltop
