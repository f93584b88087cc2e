// ANSI and plain code page 437 pages drawn as a DOS VGA text screen shows them.
#pragma once

#include <string_view>

#include "preview/png_surface.h"

namespace quilltop::preview {

// Cells of 9 x 16 pixels in the PC 80 x 25 font, 80 columns, at least the 25
// rows of the screen (a longer page is drawn whole), through libansilove.
constexpr int kTextCellWidth = 9;
constexpr int kTextCellHeight = 16;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct TextPageOptions {
  // Blink read as a bright background, as on a PC with blinking switched off.
  bool iceColours = false;
  int scale = 1;  // each pixel drawn as scale x scale
};

Surface RenderTextPage(std::string_view page, const TextPageOptions& options);

}  // namespace quilltop::preview
