/*
 * Carries one run from the title box to the end window. The configuration is read first and a plan
 * made from it; a refusal is thrown before the lock callback and the bulletin loop are reached.
 * The loop then passes one shared RunContext to WriteBulletin for each selected format, and the
 * log's warnings are drawn from that same context once the loop is left.
 */
#include "run/run_sequence.h"

#include <optional>
#include <string>

#include "bulletin/board_warnings.h"
#include "bulletin/earlier_run.h"
#include "bulletin/run_plan.h"
#include "bulletin/stages.h"
#include "run/config_reader.h"
#include "run/page_summary.h"
#include "run/plain_words.h"
#include "system/dos_name.h"

namespace quilltop {

void RunSequence(SystemCalls& sys, Screens& screens, BackwardReader& reader, std::vector<std::string>& warnings,
                 const std::function<void()>& lock, LogEncoding encoding, StandardInput* input,
                 std::vector<std::string>* pages) {
  screens.TitleBox();
  const RunConfig config = ReadConfig(sys, screens);
  // Assignment replaces whatever the vector held, so this has to come before lock(), whose
  // callback may append a warning of its own.
  warnings = ConfigWarnings(config, SpellingOnDisk(sys, kConfigName));
  screens.ShowProgress(5, "Reading " + config.logPath);
  // Nothing is written on a board that the plan refuses.
  const RunPlan plan = MakeRunPlan(sys, config);
  if (const FileFailure* refusal = plan.Refusal()) throw FileError(*refusal);

  const std::optional<ListingMode> mode = ListingOf(config);
  LogShape shape(encoding);
  StandardInput ownInput(sys);
  RunContext run{config, sys, reader, &shape, encoding, input != nullptr ? input : &ownInput, &warnings};
  run.planned = plan.Files();
  // The log's warnings once a collect stage has read it, however the run
  // ends.
  EarlierRun earlier;
  auto addLogWarnings = [&] {
    if (!run.logRead) return;  // no collect stage read the log
    shape.SampleFile(sys, config.logPath);
    const LogPlace place{SpellingOnDisk(sys, config.logPath), sys.CurrentDirectory()};
    for (std::string& warning : LogWarnings(config, shape, place)) warnings.push_back(std::move(warning));
    for (std::string& warning : FewerMembersWarnings(earlier, run.logMembers, shape.blocks(), place)) {
      warnings.push_back(std::move(warning));
    }
  };
  if (plan.writes) lock();
  // What the last run left, looked at before the collect stages make the
  // working files anew.
  earlier = LookAtEarlierRun(sys, config, plan);
  try {
    for (const BulletinFormat* format : kBulletinFormats) {
      const BulletinLines& lines = config.Bulletin(*format);
      if (!SelectsBulletin(lines.flag)) {
        screens.ShowProgress(format->progressRow, std::string("No ") + format->name + " File Selected");
        continue;
      }
      auto showProgress = [&] { screens.ShowProgress(format->progressRow, "Writing " + lines.path); };
      const std::optional<PlannedFile>& planned = plan.bulletins[format->position];
      const std::string page = planned ? planned->resolved : std::string();
      const bool written = mode || format->renderedUnderAnyMode;
      // Taken before WriteBulletin, or the page would be compared with itself. The name hides the
      // EarlierRun above, which addLogWarnings goes on using.
      const PageState earlier = pages != nullptr && written ? LookAtPage(sys, page) : PageState{};
      if (std::optional<FileFailure> failure = WriteBulletin(run, *format, mode, showProgress)) {
        screens.StopLogMissing(config.logPath, PlainWords(*failure, sys.CurrentDirectory()));
      }
      if (pages != nullptr && written) {
        // Its members as --check tells them, from the log read once more.
        std::optional<std::vector<std::vector<MemberRecord>>> rows;
        if (mode) ListPageRows(run, *format, *mode, rows.emplace());
        // Without a mode, rows stays unset and PageSummary does not look at the mode, so the kDate
        // fallback never shows in the line.
        pages->push_back(PageSummary(page, rows, mode.value_or(ListingMode::kDate), earlier, LookAtPage(sys, page)));
      }
    }
  } catch (...) {
    // The warnings go in before the rethrow because the caller prints its vector after a RunStop
    // or FileError too.
    addLogWarnings();
    throw;
  }
  addLogWarnings();
  screens.End();
}

}  // namespace quilltop
