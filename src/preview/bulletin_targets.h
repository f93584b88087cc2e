// The bulletins that Quilltop.cfg selects, to preview them all at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletin_format.h"
#include "bulletin/run_config.h"

namespace quilltop::preview {

struct BulletinTarget {
  const BulletinFormat* format;
  std::string path;  // as the configuration names it (upper case)
};

// Each format whose flag is "Y" with its path, in the order quilltop writes
// them. A selected format with an empty path writes to the standard output,
// which leaves no file to preview, so it is left out.
std::vector<BulletinTarget> SelectedBulletins(const RunConfig& config);

// Reads Quilltop.cfg in the current directory, its name matched as quilltop
// matches it. None when there is no such file; a read failure is thrown as
// quilltop::FileError.
std::optional<RunConfig> ReadBoardConfig();

}  // namespace quilltop::preview
