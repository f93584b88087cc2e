// The program's entry on a system of the test's choosing, for the run's
// tests (it needs the run layer, which the other layers' tests do not link).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/program.h"
#include "system/system_calls.h"

namespace quilltop::testing {

// The program's entry as `quilltop` with `args`, on `sys`, for
// ProgramOptions::entry.
std::function<int()> ProgramEntry(SystemCalls& sys, ProgramSettings settings = {}, std::vector<std::string> args = {});

}  // namespace quilltop::testing
