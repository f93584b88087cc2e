// What a run on this board would meet, told without writing anything: for
// --check, which reports it in the run's own words and with its status.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bulletin/run_plan.h"
#include "platform/file_error.h"

namespace quilltop {

struct RunForecast {
  // The failure the run would end with, or none: status 0.
  std::optional<FileFailure> failure;
  // Whether it ends with the member log's stop screen (status 1) rather than
  // the run-time error.
  bool stopScreen = false;
  // The formats before this position are written before the run ends.
  std::size_t pagesWritten = 4;

  int status() const { return !failure ? 0 : stopScreen ? 1 : failure->code & 0xFF; }
};

// The plan's refusal, else the first file on the run's way that it could
// not create, write or open as it would, as the plan made for --check
// (PlanFor::kCheck) found it: the lock file (directory_lock.h) that it
// could not open or make, a working file or Regs.dat that is no regular
// file, a file or directory that the identity or the rules for root do not
// let it write, the member log that cannot be opened.
RunForecast ForecastRun(const RunPlan& plan);

}  // namespace quilltop
