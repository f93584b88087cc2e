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
  auto fail = [&](const BulletinFormat& format, const std::optional<FileFailure>& failure, bool stopScreen = false) {
    if (!failure) return false;
    forecast = {failure, stopScreen, format.position};
    return true;
  };
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    if (!plan.writing[p]) continue;
    if (plan.listing && (fail(*format, plan.WorkingFile(p).meets.failure) || fail(*format, plan.logFailure, true))) {
      break;
    }
    if (plan.bulletins[p] && fail(*format, plan.bulletins[p]->meets.failure)) break;
    if (fail(*format, plan.Regs().meets.failure)) break;
  }
  return forecast;
}

}  // namespace quilltop
