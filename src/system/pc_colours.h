// The 16 PC text colours as a terminal's ANSI colours.
#pragma once

namespace quilltop {

// The ANSI colour number (0 to 7: black, red, green, yellow, blue, magenta,
// cyan, white) of the PC colour of the same name (0 to 7: black, blue,
// green, cyan, red, magenta, brown, light grey; a bright colour 8 to 15
// counts as its dark one): the blue and red bits swap.
constexpr int AnsiColourOfPc(int pc) {
  constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOf[pc & 7];
}

}  // namespace quilltop
