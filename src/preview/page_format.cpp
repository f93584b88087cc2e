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
  for (std::size_t at = page.find('@'); at != std::string_view::npos; at = page.find('@', at + 1)) {
    if (WildcatColourAt(page, at)) return true;
  }
  return false;
}

}  // namespace

PageFormat DetectFormat(std::string_view page) {
  if (StartsRipScene(page)) return PageFormat::kRip;
  if (HoldsWildcatCode(page)) return PageFormat::kWildcat;
  if (page.find("\x1b[") != std::string_view::npos) return PageFormat::kAnsi;
  return PageFormat::kAscii;
}

std::optional<PageFormat> ParseFormatName(std::string_view name) {
  for (PageFormat format : {PageFormat::kAnsi, PageFormat::kAscii, PageFormat::kRip, PageFormat::kWildcat}) {
    if (name == FormatName(format)) return format;
  }
  return std::nullopt;
}

std::string_view FormatName(PageFormat format) {
  switch (format) {
    case PageFormat::kAnsi: return "ansi";
    case PageFormat::kAscii: return "ascii";
    case PageFormat::kRip: return "rip";
    case PageFormat::kWildcat: return "wildcat";
  }
  return "ascii";
}

}  // namespace quilltop::preview
