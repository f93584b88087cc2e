// The whole program: the command line, the run and the one place where the
// run's end becomes the exit status.
#pragma once

#include <chrono>

#include "platform/directory_lock.h"
#include "system/system_calls.h"

namespace quilltop {

struct ProgramSettings {
  // How long a run waits for another one in the same directory to end.
  std::chrono::milliseconds lockWait = std::chrono::minutes(10);
  // The time that wait passes in.
  WaitClock clock;
};

// Runs the program as `quilltop` with these arguments and returns its exit
// status. Nothing below it ends the process: every stop, break and failure
// comes back up to here.
int RunProgram(int argc, char** argv, SystemCalls& sys, const ProgramSettings& settings = {});

}  // namespace quilltop
