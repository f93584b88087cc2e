/*
 * Gives a file not yet on disk the caller's spelling of its last component, under the directory as
 * resolved; an existing name stays as found.
 */
#include "platform/dos_name.h"

#include "platform/path_names.h"
#include "platform/system_types.h"

namespace quilltop {

std::string ResolveNewName(SystemCalls& sys, const std::string& path, const std::string& spelling) {
  std::string resolved = ResolveDosName(sys, path);
  FileStatus st;
  if (spelling.size() != path.size() || HoldsNul(resolved) || sys.Lstat(resolved.c_str(), &st) == 0) return resolved;
  // With only "out" on disk, path "OUT/NEW.TXT" and spelling "Out/New.txt" give "out/New.txt".
  return resolved.substr(0, LastComponentStart(resolved)) + spelling.substr(LastComponentStart(spelling));
}

}  // namespace quilltop
