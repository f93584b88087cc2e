#include "preview/bulletin_targets.h"

#include "platform/system_calls.h"
#include "platform/text_file.h"

namespace quilltop::preview {

std::vector<BulletinTarget> SelectedBulletins(const RunConfig& config) {
  std::vector<BulletinTarget> targets;
  for (const BulletinFormat* format : kBulletinFormats) {
    const BulletinLines& lines = LinesOf(config, *format);
    if (lines.flag == "Y" && !lines.path.empty()) targets.push_back({format, lines.path});
  }
  return targets;
}

std::optional<RunConfig> ReadBoardConfig() {
  TextReader reader(RealSystemCalls(), FileRole::kConfig, 4096);
  reader.ReadAsBoardText();  // as quilltop reads it
  if (reader.Open("Quilltop.cfg")) return std::nullopt;  // it cannot be opened
  RunConfig config = ParseConfig(reader);
  reader.Close();
  return config;
}

}  // namespace quilltop::preview
