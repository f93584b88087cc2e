// The likely mistakes on a board that a run completes on without a word: a
// listing that names no ListingMode, no bulletin selected, a path cut at 255
// characters, a member log with old Macintosh line ends, with empty fields,
// with labels of another width, or with empty lines at its end. `quilltop
// --check` reports them, and a run says them on standard error. Files are
// named as the disk spells them, and a command suggested works as written.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/earlier_run.h"
#include "bulletin/run_config.h"
#include "memberlog/log_shape.h"

namespace quilltop {

// What the configuration's values say, one warning each, without the
// "warning: " in front; `configName` is Quilltop.cfg as the disk spells it.
std::vector<std::string> ConfigWarnings(const RunConfig& config, const std::string& configName);

// Where the warnings about the member log point: the log as the disk spells
// it (empty: the standard input) and the directory the run works in.
struct LogPlace {
  std::string name;
  std::string directory;
};

// What the member log's shape says, for the bulletins the configuration
// selects.
std::vector<std::string> LogWarnings(const RunConfig& config, const LogShape& shape, const LogPlace& place);

// A page that a run writes in place, `why` as WhyWrittenInPlace
// (replace_file.h) says it; `page` as the disk spells it.
std::string TornInPlaceWarning(const std::string& page, const char* why);
// A page on a character device, which a run writes in place and the device
// may refuse; `page` as the disk spells it.
std::string DevicePageWarning(const std::string& page);
// A page with other hard links, which keep the earlier page when a run
// replaces it whole; `page` as the disk spells it.
std::string OtherNamesWarning(const std::string& page);

// A member log that yields fewer members than the last run read, as the
// working files it left show (where none is left, nothing is compared), or
// no member at all while a page on disk lists some: the pages a run makes
// of it would drop good ones. `yielded`: the members the log gave each
// format that read it (RunContext::logMembers); `blocks`: the blocks read.
std::vector<std::string> FewerMembersWarnings(const EarlierRun& earlier,
                                              const std::array<std::optional<std::size_t>, 4>& yielded,
                                              std::size_t blocks, const LogPlace& place);

// A value as quoted in a report: in double quotes, with each control byte
// (below 32, and 127) shown as ^ and its letter, so that trailing blanks and
// stray bytes can be seen.
std::string Quoted(const std::string& value);

}  // namespace quilltop
