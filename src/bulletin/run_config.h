// What a board's Quilltop.cfg says: the ten values, read once and then only
// looked at.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/file_error.h"
#include "platform/text_file.h"
#include "system/system_calls.h"

namespace quilltop {

struct BulletinFormat;

// The configuration file, in the current directory.
constexpr const char* kConfigName = "Quilltop.cfg";

// The file whose lock keeps the runs of the current directory apart
// (platform/directory_lock.h): one of the board's own, which only those who
// may write the directory may open, and not Quilltop.cfg, which every user
// may read and so lock.
constexpr const char* kLockFile = "Quilltop.lck";

// The two lines of one bulletin: ansiFlag and ansiPath, asciiFlag and
// asciiPath, ripFlag and ripPath, wildcatFlag and wildcatPath.
struct BulletinLines {
  std::string flag;  // "Y" selects the bulletin
  std::string path;  // empty: the standard output
};

// How one line of Quilltop.cfg stood in the file.
struct ConfigLine {
  bool present = false;  // the file had the line: it did not end before it
  bool cut = false;      // the line held more characters than its value keeps
  std::string written;   // the characters kept, trailing blanks dropped, before upper-casing
  // The line's first 255 characters as written, trailing blanks dropped:
  // what the warnings show of a line, also of a flag line, whose value
  // keeps only its first character.
  std::string text;
};

struct RunConfig {
  std::string logPath;  // empty: the standard input
  // Lines 2 to 9, one pair for each format, in the order of the format
  // table (kBulletinFormats): ANSI, ASCII, RIP, WILDCAT.
  std::array<BulletinLines, 4> bulletins;
  std::string listingMode;
  // The ten lines the values come from, in file order: a new bulletin is
  // named as written, and --check says what each line held.
  std::array<ConfigLine, 10> lines;

  // The two lines of `format` (bulletin_format.h).
  const BulletinLines& Bulletin(const BulletinFormat& format) const;
  BulletinLines& Bulletin(const BulletinFormat& format);
};

// The names of the ten lines, in file order, as the warnings and --check
// call them.
constexpr std::array<const char*, 10> kConfigLineNames = {"member log path", "ANSI flag", "ANSI path", "ASCII flag",
                                                          "ASCII path",      "RIP flag",  "RIP path",  "WILDCAT flag",
                                                          "WILDCAT path",    "listing"};

// The file lines (0 to 9) by what they hold: the member log path first,
// each format's flag and then its path, the listing last.
constexpr std::size_t kLogLine = 0;
constexpr std::size_t FlagLine(std::size_t position) { return 1 + 2 * position; }
constexpr std::size_t PathLine(std::size_t position) { return FlagLine(position) + 1; }
constexpr std::size_t kListingLine = 9;

// The value read from file line `line` (0 to 9).
inline const std::string& ValueOfLine(const RunConfig& config, std::size_t line) {
  if (line == kLogLine) return config.logPath;
  if (line == kListingLine) return config.listingMode;
  const BulletinLines& lines = config.bulletins[(line - 1) / 2];
  return line % 2 == 1 ? lines.flag : lines.path;
}

// The ten values from an open reader: the first 255 characters of each path
// line and of the ListingMode, the first character of each flag line, then
// without trailing spaces and tabs, a to z upper-cased; missing lines are
// empty. A file in UTF-16 (a byte-order mark FF FE or FE FF) is read as
// its characters in code page 437.
RunConfig ParseConfig(TextReader& reader);

// Only a flag line whose value is "Y" (one that begins with Y or y) selects
// its bulletin.
inline bool SelectsBulletin(const std::string& flag) { return flag == "Y"; }

// Quilltop.cfg in the current directory as the run, --check and the preview
// read it: as board text, the same ten values whether Linux, Windows or DOS
// wrote it.
struct ConfigRead {
  std::optional<FileFailure> unopened;  // it could not be opened
  std::optional<FileFailure> refused;   // the rule below refused it: it was not read
  RunConfig config;                     // the values, where it was read
};

// Whose Quilltop.cfg a reader acts on.
enum class ConfigTrust {
  // Where root started the run, a Quilltop.cfg that is not root's own (or
  // the board owner's, where the run took the owner's identity) or that
  // another user may write, or that the rules for root refuse to open, is
  // refused before it is read (access denied, with the reason): for a run
  // and for --check alike.
  kRefuseUntrusted,
  // Anyone's: for what only shows the pages a board has.
  kReadAny,
};

// Reads Quilltop.cfg, refusing it or not as `trust` says; a read or close
// failure is thrown as FileError. Where it is missing, the failure's reason
// names a Quilltop.cfg.txt beside it.
ConfigRead ReadConfigFile(SystemCalls& sys, ConfigTrust trust);

}  // namespace quilltop
