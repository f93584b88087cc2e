#include "preview/bulletin_targets.h"

#include "platform/system_calls.h"
#include "platform/text_file.h"
#include "run/config_reader.h"

namespace quilltop::preview {

std::vector<BulletinTarget> SelectedBulletins(const RunConfig& config) {
  struct Entry {
    PageFormat format;
    const std::string& flag;
    const std::string& path;
  };
  const Entry entries[] = {
      {PageFormat::kAnsi, config.ansiFlag, config.ansiPath},
      {PageFormat::kAscii, config.asciiFlag, config.asciiPath},
      {PageFormat::kRip, config.ripFlag, config.ripPath},
      {PageFormat::kWildcat, config.wildcatFlag, config.wildcatPath},
  };
  std::vector<BulletinTarget> targets;
  for (const Entry& entry : entries) {
    if (entry.flag == "Y" && !entry.path.empty()) targets.push_back({entry.format, entry.path});
  }
  return targets;
}

std::optional<RunConfig> ReadBoardConfig() {
  TextReader reader(RealSystemCalls(), FileRole::kConfig, 4096);
  if (reader.Open("Quilltop.cfg")) return std::nullopt;  // it cannot be opened
  RunConfig config = ParseConfig(reader);
  reader.Close();
  return config;
}

}  // namespace quilltop::preview
