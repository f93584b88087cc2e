// The collect and render skeleton that every bulletin format goes through.
#pragma once

#include <string>

#include "bulletin/bulletin_format.h"
#include "memberlog/backward_reader.h"
#include "platform/system_calls.h"
#include "run/run_config.h"
#include "run/screens.h"

namespace quilltop {

// What a stage works with: the run's configuration, the console, the files
// and the one BackwardReader that all render stages share.
struct RunContext {
  const RunConfig& config;
  Screens& screens;
  SystemCalls& sys;
  BackwardReader& reader;
};

// Reads the member log into the format's working file, oldest member first.
// Does nothing at all unless listingMode is `mode`'s keyword.
void CollectStage(RunContext& run, const BulletinFormat& format, ListingMode mode);

// Writes the bulletin: head, the newest working lines in the rows, foot.
// With the mode test, does nothing at all unless listingMode is `mode`'s.
void RenderStage(RunContext& run, const BulletinFormat& format, ListingMode mode);

// Rebuilds Regs.dat: an empty line, then the working file's lines newest
// first.
void ReverseIntoRegs(RunContext& run, const std::string& workingFile);

}  // namespace quilltop
