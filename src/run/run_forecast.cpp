/*
 * Walks a plan in the order of the bulletin formats and ends at the first failure noted in it. A
 * refusal and then the lock file come before the formats, with no page counted as written. A
 * failure met at a format gives that format's position as the count.
 */
#include "run/run_forecast.h"

#include "bulletin/bulletin_format.h"

namespace quilltop {

RunForecast ForecastRun(const RunPlan& plan) {
  RunForecast forecast;
  if (const FileFailure* refusal = plan.Refusal()) {
    forecast.failure = *refusal;
    forecast.pagesWritten = 0;
    return forecast;
  }
  if (plan.lock.meets.failure) {
    forecast.failure = plan.lock.meets.failure;
    forecast.pagesWritten = 0;
    return forecast;
  }
  // Whether the run ends on `failure` at `format`: with the run-time error,
  // or, for the member log, with its stop screen.
  auto fails = [&](const BulletinFormat& format, const std::optional<FileFailure>& failure) {
    if (!failure) return false;
    forecast = {failure, false, format.position};
    return true;
  };
  auto stops = [&](const BulletinFormat& format, const std::optional<FileFailure>& failure) {
    if (!fails(format, failure)) return false;
    forecast.stopScreen = true;
    return true;
  };
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    if (!plan.writing[p]) continue;
    // The working file is tested before the log, so where both fail the forecast is the run-time
    // error and not the stop screen.
    if (plan.listing && (fails(*format, plan.WorkingFile(p).meets.failure) || stops(*format, plan.logFailure))) break;
    if (plan.bulletins[p] && fails(*format, plan.bulletins[p]->meets.failure)) break;
    if (fails(*format, plan.Regs().meets.failure)) break;
  }
  return forecast;
}

}  // namespace quilltop
