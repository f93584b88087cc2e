#include "run/run_forecast.h"

#include "bulletin/bulletin_format.h"
#include "platform/directory_lock.h"
#include "platform/text_file.h"
#include "system/dos_name.h"
#include "system/file_facts.h"
#include "system/path_names.h"

namespace quilltop {
namespace {

// Whether the run could create or write `resolved` as its create would: an
// existing file opened for writing without being truncated (the rules for
// root look at it as at any open for writing), a new one through its
// directory. A scratch file (`regularOnly`) must be a regular file.
std::optional<FileFailure> ProbeWrite(SystemCalls& sys, const std::string& resolved, FileRole role, bool regularOnly) {
  if (resolved.empty()) return std::nullopt;  // the standard output
  if (HoldsNul(resolved)) return FailureOf(SystemFailure::NotFound(), role, FileOp::kCreate, resolved);
  auto failed = [&](const SystemFailure& why) { return Failure(why, role, FileOp::kCreate, resolved); };
  const PathFacts facts = LookAt(sys, resolved);
  const bool exists = facts.Exists();
  if (!exists && !facts.failure.IsNotFound()) return failed(facts.failure);
  if (facts.kind == PathKind::kDirectory) return failed(SystemFailure::DirectoryNotFile());
  if (exists && regularOnly && facts.kind != PathKind::kRegular) {
    return Refusal(role, FileOp::kCreate, resolved, "not a regular file");
  }
  // A name that does not exist fails as not found, unless the rules for
  // root refuse its directory first; then its directory decides.
  const SystemFailure opened = TryOpenToWrite(sys, resolved);
  if (!opened) return std::nullopt;
  if (exists || !opened.IsNotFound()) return failed(opened);
  if (SystemFailure denied = CreateDeniedIn(sys, DirectoryOf(resolved))) return failed(denied);
  return std::nullopt;
}

std::optional<FileFailure> ProbeLog(SystemCalls& sys, const std::string& logPath) {
  FileFailure failure;
  int fd = OpenForReading(sys, logPath, FileRole::kMemberLog, FileKind::kAny, failure);
  if (fd < 0) return failure;
  if (!logPath.empty()) sys.Close(fd);
  return std::nullopt;
}

}  // namespace

RunForecast ForecastRun(SystemCalls& sys, const RunConfig& config, const RunPlan& plan) {
  RunForecast forecast;
  if (const FileFailure* refusal = plan.Refusal()) {
    forecast.failure = *refusal;
    forecast.pagesWritten = 0;
    return forecast;
  }
  // The lock, which a run that writes takes before its first write.
  if (plan.writes) {
    if (std::optional<FileFailure> failure = LockFileFailure(sys, kLockFile)) {
      forecast.failure = std::move(failure);
      forecast.pagesWritten = 0;
      return forecast;
    }
  }
  auto fail = [&](const BulletinFormat& format, std::optional<FileFailure> failure, bool stopScreen = false) {
    if (!failure) return false;
    forecast = {std::move(failure), stopScreen, format.position};
    return true;
  };
  for (const BulletinFormat* format : kBulletinFormats) {
    const BulletinLines& lines = config.Bulletin(*format);
    if (!SelectsBulletin(lines.flag)) continue;
    if (plan.listing) {
      if (fail(*format, ProbeWrite(sys, plan.WorkingFile(format->position).resolved, FileRole::kWorkingFile, true))) {
        break;
      }
      if (fail(*format, ProbeLog(sys, config.logPath), true)) break;
    } else if (!format->renderedUnderAnyMode) {
      continue;
    }
    const std::string page = plan.bulletins[format->position] ? plan.bulletins[format->position]->resolved : "";
    if (fail(*format, ProbeWrite(sys, page, FileRole::kBulletin, false))) break;
    if (fail(*format, ProbeWrite(sys, plan.Regs().resolved, FileRole::kRegs, true))) break;
  }
  return forecast;
}

}  // namespace quilltop
