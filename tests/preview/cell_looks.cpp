/*
 * Boils a text page down to a background colour and an ink flag per cell, then scores how far two
 * such lists, or two whole pictures, agree. One side is measured from pixels and the other derived
 * from the screen's own cells; both run row by row, and CellAgreement pairs them by index alone.
 * The largest channel difference decides both ink and likeness, each against its own limit.
 */
#include "cell_looks.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "preview/png_surface.h"
#include "preview/rip_painter.h"

namespace quilltop::preview::testing {
namespace {

constexpr int kClearlyOther = 64;  // in any of red, green and blue
constexpr int kNearlyAlike = 24;

// Takes the largest channel difference, not the sum: 0x0000AA against 0x5555FF differs by 85 in
// each channel and gives 85. Bits above the low 24 are ignored.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

}  // namespace

std::vector<CellLook> PictureCellLooks(cairo_surface_t* picture, int scale) {
  const int cellWidth = kTextCellWidth * scale, cellHeight = kTextCellHeight * scale;
  // The division drops an incomplete row at the bottom; scale must be at least 1.
  const int rows = cairo_image_surface_get_height(picture) / cellHeight;
  std::vector<CellLook> looks;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const int x0 = column * cellWidth, y0 = row * cellHeight;
      std::map<std::uint32_t, int> count;
      for (int y = y0; y < y0 + cellHeight; ++y) {
        for (int x = x0; x < x0 + cellWidth; ++x) ++count[PixelAt(picture, x, y)];
      }
      CellLook look;
      // On a tie the lowest colour value wins, as the map is ordered and max_element keeps the
      // first largest.
      look.background = std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                        })->first;
      // At scale 2 a cell is 18 x 32 pixels, and x 2 to 15 and y 4 to 27 are searched.
      for (int y = y0 + 2 * scale; y < y0 + cellHeight - 2 * scale && !look.inked; ++y) {
        for (int x = x0 + scale; x < x0 + cellWidth - scale && !look.inked; ++x) {
          look.inked = ChannelDistance(PixelAt(picture, x, y), look.background) > kClearlyOther;
        }
      }
      looks.push_back(look);
    }
  }
  return looks;
}

std::vector<CellLook> ScreenCellLooks(const std::vector<ScreenRow>& rows) {
  std::vector<CellLook> looks;
  for (const ScreenRow& row : rows) {
    for (const ScreenCell& cell : row) {
      looks.push_back({kRipPalette[static_cast<std::size_t>(cell.background)],
                       !cell.ShowsBlank() && !cell.concealed && cell.foreground != cell.background});
    }
  }
  return looks;
}

double CellAgreement(const std::vector<CellLook>& expected, const std::vector<CellLook>& shown) {
  if (expected.empty()) return 0;
  std::size_t alike = 0;
  // Cells that `shown` has beyond `expected` are ignored.
  for (std::size_t i = 0; i < expected.size() && i < shown.size(); ++i) {
    if (expected[i].inked == shown[i].inked &&
        ChannelDistance(expected[i].background, shown[i].background) <= kNearlyAlike) {
      ++alike;
    }
  }
  return static_cast<double>(alike) / static_cast<double>(expected.size());
}

double PixelAgreement(cairo_surface_t* expected, cairo_surface_t* shown) {
  const int width = cairo_image_surface_get_width(expected), height = cairo_image_surface_get_height(expected);
  if (width != cairo_image_surface_get_width(shown) || height != cairo_image_surface_get_height(shown)) return 0;
  long alike = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      alike += ChannelDistance(PixelAt(expected, x, y), PixelAt(shown, x, y)) <= kNearlyAlike;
    }
  }
  return static_cast<double>(alike) / (static_cast<double>(width) * height);
}

}  // namespace quilltop::preview::testing
