// Which of the four bulletin kinds a page is, told from its bytes.
#pragma once

#include <optional>
#include <string_view>

namespace quilltop::preview {

enum class PageFormat { kAnsi, kAscii, kRip, kWildcat };

// A RIP scene begins (after an optional form feed and line ends) with a "!|"
// command; a Wildcat page holds "@CLS@" or an "@XY@" colour code; an ANSI page
// holds an ESC "[" sequence; anything else is plain code page 437 text.
PageFormat DetectFormat(std::string_view page);

// "ansi", "ascii", "rip" or "wildcat", as given to --format.
std::optional<PageFormat> ParseFormatName(std::string_view name);
std::string_view FormatName(PageFormat format);

}  // namespace quilltop::preview
