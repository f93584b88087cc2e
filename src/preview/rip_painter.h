// Drawing a RIPscrip scene as a RIPscrip terminal shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "preview/console_font.h"
#include "preview/hershey_font.h"
#include "preview/png_surface.h"

namespace quilltop::preview {

constexpr int kRipWidth = 640;
constexpr int kRipHeight = 350;

// The 16 colours as RIPscrip's default palette gives them (EGA values).
extern const std::array<std::uint32_t, 16> kRipPalette;

struct RipFonts {
  const BitmapFont* bitmap = nullptr;  // font 0, 8 x 8; required
  const StrokeFont* script = nullptr;  // the stroked fonts; the bitmap font where none
};

// The scene on a 640 x 350 screen, each pixel drawn as scale x scale. Carried
// out: reset windows (clears the screen, palette back to its default),
// button style, button (surface, bevel, recess, sunken, the label in its
// orientation and justification with drop shadow and hot key), font style.
// Kill mouse fields, text window, mouse field and no-more draw nothing, and
// neither does text outside commands (the text window of a bulletin scene is
// closed). Other commands are skipped.
Surface RenderRipScene(std::string_view scene, const RipFonts& fonts, int scale);

// The same scene as an SVG document of 640 x 350 pixels, drawn by the same
// painter.
std::string RipSceneSvg(std::string_view scene, const RipFonts& fonts);

// The labels of the scene's buttons in the order they are drawn, escapes
// undone; buttons without a label give none.
std::vector<std::string> RipButtonLabels(std::string_view scene);

}  // namespace quilltop::preview
