// The requests of file_facts.h that each system answers in its own way:
// Windows'.
#include "platform/file_facts.h"

namespace quilltop {

// An open on Windows never waits (open_flags_windows.cpp), so there is
// nothing to let wait again.
SystemFailure BlockFromNowOn(SystemCalls&, int) { return {}; }

// Windows makes no file without a name: the caller makes one under a
// temporary name and deletes it at once, which the open handle outlives
// (every handle here shares deletion).
int OpenUnnamedScratch(SystemCalls&, const std::string&) { return -1; }

}  // namespace quilltop
