// Reading Quilltop.cfg into the RunConfig, with its stop screen.
#pragma once

#include "bulletin/run_config.h"
#include "run/screens.h"
#include "system/system_calls.h"

namespace quilltop {

// Shows "Reading quilltop.cfg", then reads the ten lines of Quilltop.cfg in
// the current directory. A file that cannot be opened ends the run with the
// configuration stop screen (RunStop); a read or close failure is thrown as
// FileError.
// Where the run stays root, a Quilltop.cfg that is not root's own or that
// another user may write, or that the rules for root refuse to open, is
// refused before anything is done (access denied, thrown as FileError with
// the reason).
RunConfig ReadConfig(SystemCalls& sys, Screens& screens);

}  // namespace quilltop
