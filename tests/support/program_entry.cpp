/*
 * Wraps RunProgram in a callable that holds `sys` by reference, so `sys` must outlive it.
 */
#include "support/program_entry.h"

namespace quilltop::testing {

std::function<int()> ProgramEntry(SystemCalls& sys, ProgramSettings settings) {
  return [&sys, settings] {
    char name[] = "quilltop";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, sys, settings);
  };
}

}  // namespace quilltop::testing
