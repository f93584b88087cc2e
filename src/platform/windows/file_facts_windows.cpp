// The requests of file_facts.h that Windows answers in its own way.
#include "platform/file_facts.h"

namespace quilltop {

// Windows makes no file without a name: the caller makes one under a
// temporary name and deletes it at once, which the open handle outlives
// (every handle here shares deletion).
int OpenUnnamedScratch(SystemCalls&, const std::string&) { return -1; }

}  // namespace quilltop
