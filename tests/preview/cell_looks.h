// How the cells of a text screen look in a picture, to hold one drawing of a
// page against another: each cell's background colour and whether it has
// ink, and for scenes the share of pixels that agree.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "preview/text_screen.h"

namespace quilltop::preview::testing {

struct CellLook {
  std::uint32_t background = 0;  // 0xRRGGBB
  bool inked = false;
  bool operator==(const CellLook&) const = default;
};

// The cells of a text screen picture row by row, 80 to a row, each cell
// 9 x 16 pixels drawn scale x scale. The background is the colour most of
// the cell has; ink is a pixel clearly of another colour away from the
// cell's edges, where a neighbour's smoothed edge may reach.
std::vector<CellLook> PictureCellLooks(cairo_surface_t* picture, int scale);

// The cells as the screen holds them: a character that is not blank, in a
// colour of its own, is ink.
std::vector<CellLook> ScreenCellLooks(const std::vector<ScreenRow>& rows);

// The share of `expected`'s cells that `shown` has alike (a missing cell is
// unlike).
double CellAgreement(const std::vector<CellLook>& expected, const std::vector<CellLook>& shown);

// The share of pixels of two pictures of one size that are alike, allowing a
// smoothing's small shift of colour; 0 for pictures of different sizes.
double PixelAgreement(cairo_surface_t* expected, cairo_surface_t* shown);

}  // namespace quilltop::preview::testing
