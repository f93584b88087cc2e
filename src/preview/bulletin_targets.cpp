#include "preview/bulletin_targets.h"

#include "system/system_calls.h"

namespace quilltop::preview {

std::vector<BulletinTarget> SelectedBulletins(const RunConfig& config) {
  std::vector<BulletinTarget> targets;
  for (const BulletinFormat* format : kBulletinFormats) {
    const BulletinLines& lines = config.Bulletin(*format);
    if (SelectsBulletin(lines.flag) && !lines.path.empty()) targets.push_back({format, lines.path});
  }
  return targets;
}

std::optional<RunConfig> ReadBoardConfig() {
  // As quilltop reads it; the preview only shows the pages a board has, so
  // it refuses no Quilltop.cfg for its owner.
  ConfigRead read = ReadConfigFile(RealSystemCalls(), ConfigTrust::kReadAny);
  if (read.unopened) return std::nullopt;
  return read.config;
}

}  // namespace quilltop::preview
