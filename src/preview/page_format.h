// Which of the four bulletin kinds a page is, told from its bytes.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin_format.h"

namespace quilltop::preview {

// A RIP scene begins (after an optional form feed and line ends) with a "!|"
// command; a Wildcat page holds "@CLS@" or an "@XY@" colour code; an ANSI page
// holds an ESC "[" sequence; anything else is plain code page 437 text.
const BulletinFormat& DetectFormat(std::string_view page);

// "ansi", "ascii", "rip" or "wildcat", as given to --format: the format's
// name in lower case. nullptr for any other name.
const BulletinFormat* ParseFormatName(std::string_view name);
std::string FormatName(const BulletinFormat& format);

}  // namespace quilltop::preview
