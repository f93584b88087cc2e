#include "platform/path_names.h"

namespace quilltop {

// A drive's colon ends its part too: "C:NEWMEM.ANS" is NEWMEM.ANS in the
// drive's current directory.
const char* const kPathSeparators = "\\/:";
const char kPathSeparator = '\\';

// A drive ("C:\BBS", and also "C:BBS") or a server's share ("\\server\bbs").
bool IsAbsolutePath(const std::string& path) {
  return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

bool IsWindowsPathElsewhere(const std::string&) { return false; }

}  // namespace quilltop
