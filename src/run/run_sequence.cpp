#include "run/run_sequence.h"

#include <optional>
#include <string>

#include "bulletin/stages.h"
#include "run/config_reader.h"
#include "run/plain_words.h"

namespace quilltop {

void RunSequence(SystemCalls& sys, Screens& screens, BackwardReader& reader) {
  screens.TitleBox();
  const RunConfig config = ReadConfig(sys, screens);
  screens.ShowProgress(5, "Reading " + config.logPath);

  const std::optional<ListingMode> mode = ParseListingMode(config.listingMode);
  RunContext run{config, sys, reader};
  for (const BulletinFormat* format : kBulletinFormats) {
    const BulletinLines& lines = LinesOf(config, *format);
    if (lines.flag != "Y") {
      screens.ShowProgress(format->progressRow, std::string("No ") + format->name + " File Selected");
      continue;
    }
    auto showProgress = [&] { screens.ShowProgress(format->progressRow, "Writing " + lines.path); };
    if (std::optional<FileFailure> failure = WriteBulletin(run, *format, mode, showProgress)) {
      screens.StopLogMissing(config.logPath, PlainWords(*failure, sys.CurrentDirectory()));
    }
  }
  screens.End();
}

}  // namespace quilltop
