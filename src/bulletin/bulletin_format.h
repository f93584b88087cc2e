// What makes one bulletin format: plain data for the one collect and render
// skeleton that all four share. Each format's data lives in its own file
// (ansi_format.cpp, ascii_format.cpp, rip_format.cpp, wildcat_format.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "memberlog/member_log.h"
#include "bulletin/run_config.h"

namespace quilltop {

// The version in the banner of every page and of the program's title
// screen: part of the bulletins' own text, as callers have always seen it,
// and not the package version (CMakeLists.txt), which may change without a
// byte of a page changing.
constexpr const char* kBannerVersion = "1.04";

enum class ListingMode { kDate, kAmount, kBoth };

constexpr std::array<ListingMode, 3> kListingModes = {ListingMode::kDate, ListingMode::kAmount, ListingMode::kBoth};

// "DATE", "AMOUNT" or "BOTH": what listingMode is compared with, exactly.
std::string_view Keyword(ListingMode mode);

struct BulletinFormat {
  const char* name;         // "ANSI": shown as "No ANSI File Selected"
  const char* workingFile;  // in the current directory
  std::size_t position;     // in the run's order and among Quilltop.cfg's bulletins
  int progressRow;
  EndTest endTest;
  std::array<int, 3> membersPerLine;  // by ListingMode: 1 or 2
  std::size_t nameWidth;
  std::size_t amountWidth;
  // True (RIP): the page is rendered under any listingMode, from whatever
  // working file there is, and its render stage shows the progress row
  // again; false: only under a ListingMode, after its collect stage.
  bool renderedUnderAnyMode;
  int rowCount;
  // RIP: the characters a row's button holds (33 of the 8 x 8 font in a
  // cell of 271 pixels), beyond which its label spills out. 0: a text row,
  // in which a field wider than its column pushes what follows it.
  std::size_t labelRoom = 0;

  // The working line of one collect step, without its CR LF: `b` is the
  // second (newer) member where a line holds two, else nullptr. The records
  // come padded to the format's widths.
  void (*workingLine)(ListingMode mode, const MemberRecord& a, const MemberRecord* b, std::string& out);
  // The bytes before the rows, CR LF pairs included.
  std::string (*head)(ListingMode mode);
  // What stands before row `row` (1 to rowCount) of the page.
  std::string (*rowPrefix)(ListingMode mode, int row);
  // The row's text made from its Regs.dat line.
  void (*rowText)(std::string_view line, std::string& out);
  // What stands after each row's text, before its CR LF.
  std::string_view rowSuffix;
  // The bytes after the rows, CR LF pairs included.
  std::string (*foot)(ListingMode mode);
};

extern const BulletinFormat kAnsiFormat;
extern const BulletinFormat kAsciiFormat;
extern const BulletinFormat kRipFormat;
extern const BulletinFormat kWildcatFormat;

// The four formats in the order a run processes them, each at its
// `position`.
constexpr std::array<const BulletinFormat*, 4> kBulletinFormats = {&kAnsiFormat, &kAsciiFormat, &kRipFormat,
                                                                   &kWildcatFormat};

// The columns the text pages give a date: MM/DD/YY, as DOS boards write
// it; the column titles line up with such dates.
constexpr std::size_t kDateColumns = 8;

inline const BulletinLines& RunConfig::Bulletin(const BulletinFormat& format) const {
  return bulletins[format.position];
}
inline BulletinLines& RunConfig::Bulletin(const BulletinFormat& format) { return bulletins[format.position]; }

// The format's path as Quilltop.cfg writes it, before upper-casing.
inline const std::string& WrittenPathOf(const RunConfig& config, const BulletinFormat& format) {
  return config.lines[PathLine(format.position)].written;
}

// The ListingMode that listingMode names exactly, or none.
std::optional<ListingMode> ParseListingMode(std::string_view listingMode);

// What the board's Quilltop.cfg asks for, as every reader of it takes it:
// whether it selects the format's bulletin, and the ListingMode that its
// listingMode names (none when it names none).
inline bool IsSelected(const RunConfig& config, const BulletinFormat& format) {
  return SelectsBulletin(config.Bulletin(format).flag);
}
inline std::optional<ListingMode> ListingOf(const RunConfig& config) { return ParseListingMode(config.listingMode); }

// A row text as the Regs.dat line stands.
void RowTextAsRead(std::string_view line, std::string& out);

// Page literals are built visibly from the pieces they are made of: "═"
// repeated 67 times, 36 spaces, a bar.
std::string Repeat(std::string_view piece, int times);
std::string Spaces(int count);

}  // namespace quilltop
