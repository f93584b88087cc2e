/*
 * Tells a page's format from marker bytes, and turns formats into lower-case names and back
 * through one shared routine, so that both directions agree.
 */
#include "preview/page_format.h"

#include "preview/wildcat_codes.h"

namespace quilltop::preview {
namespace {

constexpr char kFormFeed = 12;

bool StartsRipScene(std::string_view page) {
  std::size_t i = 0;
  if (i < page.size() && page[i] == kFormFeed) ++i;
  while (i < page.size() && (page[i] == '\r' || page[i] == '\n')) ++i;
  return page.substr(i).starts_with("!|");
}

bool HoldsWildcatCode(std::string_view page) {
  if (page.find("@CLS@") != std::string_view::npos) return true;
  // The search resumes one byte after each '@', not after a pair, so a stray '@' right before a
  // colour code cannot hide it.
  for (std::size_t at = page.find('@'); at != std::string_view::npos; at = page.find('@', at + 1)) {
    if (WildcatColourAt(page, at)) return true;
  }
  return false;
}

}  // namespace

// The order decides for a page with several markers: a RIP scene that also holds an ESC "[" is
// still RIP.
const BulletinFormat& DetectFormat(std::string_view page) {
  if (StartsRipScene(page)) return kRipFormat;
  if (HoldsWildcatCode(page)) return kWildcatFormat;
  if (page.find("\x1b[") != std::string_view::npos) return kAnsiFormat;
  return kAsciiFormat;
}

const BulletinFormat* ParseFormatName(std::string_view name) {
  for (const BulletinFormat* format : kBulletinFormats) {
    if (name == FormatName(*format)) return format;
  }
  return nullptr;
}

std::string FormatName(const BulletinFormat& format) {
  std::string name = format.name;
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace quilltop::preview
