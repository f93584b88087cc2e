#include "run/run_sequence.h"

#include <string>

#include "bulletin/stages.h"
#include "run/config_reader.h"

namespace quilltop {

void RunSequence(SystemCalls& sys, Screens& screens, BackwardReader& reader) {
  screens.TitleBox();
  const RunConfig config = ReadConfig(sys, screens);
  screens.ShowProgress(5, "Reading " + config.logPath);

  RunContext run{config, screens, sys, reader};
  for (const BulletinFormat* format : kBulletinFormats) {
    if (config.*format->flag != "Y") {
      screens.ShowProgress(format->progressRow, std::string("No ") + format->name + " File Selected");
      continue;
    }
    for (ListingMode mode : kListingModes) CollectStage(run, *format, mode);
    if (format->renderTestsMode) {
      for (ListingMode mode : kListingModes) RenderStage(run, *format, mode);
    } else {
      RenderStage(run, *format, ListingMode::kDate);  // one stage, whatever the mode
    }
  }
  screens.End();
}

}  // namespace quilltop
