// Reading Quilltop.cfg into the RunConfig.
#pragma once

#include "platform/system_calls.h"
#include "platform/text_file.h"
#include "run/run_config.h"
#include "run/screens.h"

namespace quilltop {

// Shows "Reading quilltop.cfg", then reads the ten lines of Quilltop.cfg in
// the current directory. A file that cannot be opened ends the run with the
// configuration stop screen (RunStop); a read or close failure is thrown as
// FileError.
RunConfig ReadConfig(SystemCalls& sys, Screens& screens);

// The ten values from an open reader: the first 255 characters of each path
// line and of the ListingMode, the first character of each flag line, a to z
// upper-cased, nothing trimmed; missing lines are empty.
RunConfig ParseConfig(TextReader& reader);

}  // namespace quilltop
