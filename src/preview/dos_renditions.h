// Renditions as MS-DOS ANSI.SYS keeps them, for a renderer that knows less.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quilltop::preview {

// The rendition ANSI.SYS keeps in force, changed one parameter at a time.
struct DosRendition {
  int foreground = 7;  // ANSI colour numbers, 0 to 7
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool concealed = false;

  void Apply(int parameter);
  // The colours the screen shows: reverse swaps them; concealed text takes
  // the background colour and no bold.
  int ShownForeground() const;
  int ShownBackground() const { return reverse ? foreground : background; }
  bool ShownBold() const { return bold && !concealed; }
};

// The parameters of an ESC "[" ... "m" at `at` and its length; length 0 when
// there is none there. An empty parameter counts as 0.
std::size_t ReadRendition(std::string_view page, std::size_t at, std::vector<int>& parameters);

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
