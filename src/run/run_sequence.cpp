#include "run/run_sequence.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bulletin/board_warnings.h"
#include "bulletin/stages.h"
#include "run/config_reader.h"
#include "run/plain_words.h"

namespace quilltop {

void RunSequence(SystemCalls& sys, Screens& screens, BackwardReader& reader, std::vector<std::string>& warnings,
                 const std::function<void()>& lock) {
  screens.TitleBox();
  const RunConfig config = ReadConfig(sys, screens);
  warnings = ConfigWarnings(config);
  screens.ShowProgress(5, "Reading " + config.logPath);
  const std::optional<ListingMode> mode = ParseListingMode(config.listingMode);

  LogShape shape;
  RunContext run{config, sys, reader, &shape, &warnings};
  // The log's warnings once a collect stage has read it, however the run
  // ends.
  auto addLogWarnings = [&] {
    if (run.shape != nullptr) return;  // no collect stage read the log
    shape.SampleFile(sys, config.logPath);
    for (std::string& warning : LogWarnings(config, shape)) warnings.push_back(std::move(warning));
  };
  const bool writes = std::any_of(kBulletinFormats.begin(), kBulletinFormats.end(),
                                  [&](const BulletinFormat* format) { return LinesOf(config, *format).flag == "Y"; });
  // Nothing is written on a board whose member log is refused.
  if (writes && mode) {
    if (std::optional<FileFailure> refusal = RefuseTheMemberLog(sys, config.logPath)) throw FileError(*refusal);
  }
  if (writes) lock();
  try {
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
  } catch (...) {
    addLogWarnings();
    throw;
  }
  addLogWarnings();
  screens.End();
}

}  // namespace quilltop
