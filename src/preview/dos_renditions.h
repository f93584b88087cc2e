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

// A control sequence ESC "[" parameters final: its length, 0 where none
// begins there or the page ends before its final byte, and that byte.
struct ControlSequence {
  std::size_t length = 0;
  char final = 0;
};

// The control sequence at `at`, its parameters into `parameters`: digits
// and ";" up to the final byte, an empty parameter counting as 0.
ControlSequence ReadControlSequence(std::string_view page, std::size_t at, std::vector<int>& parameters);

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
