// A text page read into the cells of the PC screen it leaves, for what shows
// the screen as text rather than as a picture.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "preview/text_page.h"

namespace quilltop::preview {

struct ScreenCell {
  unsigned char byte = ' ';  // code page 437
  int foreground = 7;        // PC colours, 0 to 15
  int background = 0;
  // Written with the concealed rendition: the screen shows its background
  // only, and the byte is not there for a reader.
  bool concealed = false;

  // A character that the PC font draws without a pixel: space, NUL and 255.
  bool ShowsBlank() const { return byte == ' ' || byte == 0 || byte == 0xFF; }
};

using ScreenRow = std::array<ScreenCell, kTextColumns>;

// How a page's blink is shown.
enum class BlinkShown {
  kNot,               // a still picture: the text stays as it is
  kBrightBackground,  // a PC with blinking switched off
};

// The page as the PNG preview draws it: an ANSI page (renditions as ANSI.SYS
// keeps them, bold as the bright foreground), cursor placement and moves,
// erase display (to black), cursor save and restore, CR, LF, tab (eight
// columns on), wrapping at column 80, Ctrl-Z ending the page; other
// sequences and a lone ESC do nothing (erase line among them, as in the
// picture), every other byte is a character. At least the 25 rows of the screen; a longer
// page gives all its rows.
std::vector<ScreenRow> ReadTextScreen(std::string_view page, BlinkShown blink);

}  // namespace quilltop::preview
