/*
 * Picks the name for a new file: the directory as resolved, the last component in its given case.
 */
#include "system/dos_name.h"

#include "system/file_facts.h"
#include "system/path_names.h"

namespace quilltop {

std::string ResolveNewName(SystemCalls& sys, const std::string& path, const std::string& spelling) {
  std::string resolved = ResolveDosName(sys, path);
  // An empty spelling for a non-empty path fails the size test.
  if (spelling.size() != path.size() || HoldsNul(resolved) || NameExists(sys, resolved)) return resolved;
  return resolved.substr(0, LastComponentStart(resolved)) + NameAsStored(spelling.substr(LastComponentStart(spelling)));
}

}  // namespace quilltop
