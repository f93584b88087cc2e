// Renditions as MS-DOS ANSI.SYS keeps them, for a renderer that knows less.
#pragma once

#include <string>
#include <string_view>

namespace quilltop::preview {

// The page with each ESC "[" ... "m" rewritten as the whole rendition it
// leaves in force: "\e[0;" then 1 for bold and 5 for blink where on, then
// the foreground and the background. ANSI.SYS keeps concealed (8) and
// reverse (7) until a reset or their "off" (28, 27); concealed text takes
// its background colour and no bold, reversed text swaps the two colours.
// libansilove knows neither, so the ANSI bulletin's concealed banner would
// otherwise show in the colour before it. Other sequences and all text stay
// as they are.
std::string DosRenditions(std::string_view page);

}  // namespace quilltop::preview
