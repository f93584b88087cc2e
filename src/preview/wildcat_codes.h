// Wildcat @-codes turned into the ANSI sequences that show the same page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quilltop::preview {

// An "@XY@" colour code: background X and foreground Y, each 0 to 15 of the
// PC text palette.
struct WildcatColour {
  int background = 0;
  int foreground = 0;
};

// The colour code that starts at `at`: "@", two upper-case hexadecimal
// digits, "@".
std::optional<WildcatColour> WildcatColourAt(std::string_view page, std::size_t at);

// How a bright colour is asked for.
enum class ColourDialect {
  // As a PC shows it with blinking off: bold for a bright foreground, blink
  // for a bright background (the renderer is told to read blink so).
  kPc,
  // Today's terminals: 90 to 97 and 100 to 107.
  kAixterm,
};

// The page with "@CLS@" as erase display and cursor home, "@PAUSE@" as
// nothing (a picture has no key to wait for), and every colour code as a
// rendition that resets and then sets both colours. Everything else,
// unknown @-codes included, is kept byte for byte.
std::string WildcatToAnsi(std::string_view page, ColourDialect dialect);

}  // namespace quilltop::preview
