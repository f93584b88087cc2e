// What the last run left on the board, to weigh this run's member log
// against before good pages are replaced by pages of fewer members: the
// members each working file holds, and whether each page lists any.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "bulletin/run_config.h"
#include "bulletin/run_plan.h"
#include "system/system_calls.h"

namespace quilltop {

struct EarlierPage {
  std::string workingFile;  // as the disk spells it
  // What it holds, for the first format whose working file is left; none
  // for the others, and where none is left.
  std::optional<std::size_t> members;
  std::string page;           // the bulletin as the disk spells it
  bool listsMembers = false;  // it stands on disk and is not the page of no member
};

// For each format whose collect stage a run of this board runs, at its
// position: none under a listingMode that names no ListingMode.
using EarlierRun = std::array<std::optional<EarlierPage>, 4>;

EarlierRun LookAtEarlierRun(SystemCalls& sys, const RunConfig& config, const RunPlan& plan);

}  // namespace quilltop
