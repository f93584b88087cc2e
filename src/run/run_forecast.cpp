#include "run/run_forecast.h"

#include <cerrno>

#include "bulletin/bulletin_format.h"
#include "platform/directory_lock.h"
#include "platform/dos_name.h"
#include "platform/path_names.h"
#include "platform/system_types.h"
#include "platform/text_file.h"

namespace quilltop {
namespace {

// Whether the run could create or write `resolved` as its create would: an
// existing file opened for writing without being truncated (the rules for
// root look at it as at any open for writing), a new one through its
// directory. A scratch file (`regularOnly`) must be a regular file.
std::optional<FileFailure> ProbeWrite(SystemCalls& sys, const std::string& resolved, FileRole role, bool regularOnly) {
  if (resolved.empty()) return std::nullopt;  // the standard output
  if (HoldsNul(resolved)) return FileFailure{kDosPathNotFound, ENOENT, role, FileOp::kCreate, resolved};
  auto failed = [&](int err) { return FailureFromErrno(sys, err, role, FileOp::kCreate, resolved); };
  FileStatus st;
  const bool exists = sys.Stat(resolved.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return failed(errno);
  if (exists && S_ISDIR(st.st_mode)) return failed(EISDIR);
  if (exists && regularOnly && !S_ISREG(st.st_mode)) {
    return FileFailure{kDosAccessDenied, EACCES, role, FileOp::kCreate, resolved, "not a regular file"};
  }
  // No O_CREAT and no O_TRUNC: nothing is made or changed. A name that does
  // not exist fails with ENOENT, unless the rules for root refuse its
  // directory first.
  int fd = sys.Open(resolved.c_str(), O_WRONLY | O_NONBLOCK, 0);
  if (fd >= 0) {
    sys.Close(fd);
    return std::nullopt;
  }
  if (exists || errno != ENOENT) return failed(errno);
  sys.TakeRefusal();
  const std::string dir = DirectoryOf(resolved);
  if (sys.Access(dir.c_str(), W_OK | X_OK) != 0) return failed(errno);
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
    const BulletinLines& lines = LinesOf(config, *format);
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
