// The requests of file_facts.h that ask for something only POSIX systems
// have.
#include "platform/file_facts.h"

#include "platform/system_types.h"

namespace quilltop {

// Linux makes a file with no name in a directory (O_TMPFILE); a system that
// has none says so, and the caller makes a named one instead.
int OpenUnnamedScratch([[maybe_unused]] SystemCalls& sys, [[maybe_unused]] const std::string& dir) {
#ifdef O_TMPFILE
  return sys.Open(dir.c_str(), O_TMPFILE | O_RDWR, 0600, nullptr);
#else
  return -1;
#endif
}

}  // namespace quilltop
