// The likely mistakes on a board that a run completes on without a word:
// a value with trailing blanks, a listing that names no ListingMode, no
// bulletin selected, a path cut at 255 characters, a member log with Linux
// or old Macintosh line ends, in UTF-8, with empty fields, with labels of
// another width, or with empty lines at its end. `quilltop --check` reports
// them, and a run says them on standard error.
#pragma once

#include <string>
#include <vector>

#include "bulletin/run_config.h"
#include "memberlog/log_shape.h"

namespace quilltop {

// What the configuration's values say, one warning each, without the
// "warning: " in front.
std::vector<std::string> ConfigWarnings(const RunConfig& config);

// What the member log's shape says, for the bulletins the configuration
// selects.
std::vector<std::string> LogWarnings(const RunConfig& config, const LogShape& shape);

// A value as quoted in a report: in double quotes, with each control byte
// (below 32, and 127) shown as ^ and its letter, so that trailing blanks and
// stray bytes can be seen.
std::string Quoted(const std::string& value);

}  // namespace quilltop
