/*
 * Draws pages of the four bulletin formats, sends each picture through a PNG file and back, and
 * probes sizes and single colours in what was read. A failed check can therefore lie in the
 * drawing, the writing or the reading. Text pages are probed by cell, through helpers that turn a
 * row and column counted from 1 into pixels; the RIP scene is probed by pixel.
 */
#include "preview/page_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_pages.h"
#include "preview/text_page.h"
#include "support/program_run.h"

namespace quilltop::preview {
namespace {

using quilltop::testing::ReadFile;
using quilltop::testing::TempDir;

// The cell helpers multiply by this same scale, so they fit only pictures drawn with it.
constexpr int kScale = 2;
constexpr std::uint32_t kVgaBlue = 0x0000AA, kVgaLightBlue = 0x5555FF, kVgaYellow = 0xFFFF55, kVgaLightGrey = 0xAAAAAA,
                        kVgaBlack = 0x000000;

// A text cell of the screen, counted from 1 as the pages count them.
struct Cell {
  int row, column;
};

// Cell {3, 16} at scale 2 starts at x 15 * 9 * 2 = 270 and y 2 * 16 * 2 = 64, and is searched to x
// 287 and y 95.
bool CellHolds(cairo_surface_t* picture, Cell cell, std::uint32_t rgb) {
  const int x0 = (cell.column - 1) * kTextCellWidth * kScale, y0 = (cell.row - 1) * kTextCellHeight * kScale;
  for (int y = y0; y < y0 + kTextCellHeight * kScale; ++y) {
    for (int x = x0; x < x0 + kTextCellWidth * kScale; ++x) {
      if (PixelAt(picture, x, y) == rgb) return true;
    }
  }
  return false;
}

// A coloured background counts as ink too, so this tells something only about cells on black
// ground.
bool CellInked(cairo_surface_t* picture, Cell cell) {
  const int x0 = (cell.column - 1) * kTextCellWidth * kScale, y0 = (cell.row - 1) * kTextCellHeight * kScale;
  for (int y = y0; y < y0 + kTextCellHeight * kScale; ++y) {
    for (int x = x0; x < x0 + kTextCellWidth * kScale; ++x) {
      if (PixelAt(picture, x, y) != kVgaBlack) return true;
    }
  }
  return false;
}

// The top-left pixel of a cell: its background, for a cell without ink there.
std::uint32_t Background(cairo_surface_t* picture, Cell cell) {
  return PixelAt(picture, (cell.column - 1) * kTextCellWidth * kScale, (cell.row - 1) * kTextCellHeight * kScale);
}

// Renders the page, writes its PNG and reads the PNG back.
Surface ThroughPng(const std::string& page, const BulletinFormat& format, const TempDir& dir, const std::string& name) {
  // Static, so that all calls in all tests share one font cache.
  static RipFontCache fonts;
  Surface picture = RenderPage(page, format, kScale, fonts);
  WritePng(picture.get(), dir / name);
  // Names must differ within one directory, or a later picture replaces an earlier file.
  return ReadPng(ReadFile(dir / name));
}

std::string AsciiHead() {
  // Code page 437 bytes for a double-line frame from column 4 to column 72: corner, 67 lines,
  // corner, then a row with only the two sides.
  return "   \xC9" + std::string(67, '\xCD') + "\xBB\r\n   \xBA" + std::string(67, ' ') + "\xBA\r\n";
}

TEST(RenderPage, WritesOnePngPerFormat) {
  TempDir dir;
  const int screenWidth = kTextColumns * kTextCellWidth * kScale, screenHeight = kTextRows * kTextCellHeight * kScale;
  {
    Surface ansi = ThroughPng(testing::AnsiPage({}), kAnsiFormat, dir, "ansi.png");
    EXPECT_EQ(cairo_image_surface_get_width(ansi.get()), screenWidth);
    EXPECT_EQ(cairo_image_surface_get_height(ansi.get()), screenHeight);
    EXPECT_EQ(Background(ansi.get(), {2, 30}), kVgaBlue) << "the box's blue ground";
    EXPECT_TRUE(CellHolds(ansi.get(), {3, 16}, kVgaYellow)) << "the heading's P, bold yellow";
    // Row 6 is black at its left edge: the blue ground must not spread over the whole row.
    EXPECT_EQ(Background(ansi.get(), {6, 1}), kVgaBlack);
    // The banner is concealed: a DOS screen shows nothing of it.
    for (int column = 9; column <= 66; ++column) EXPECT_FALSE(CellInked(ansi.get(), {22, column})) << column;
  }
  {
    Surface wildcat = ThroughPng(testing::WildcatPage({}), kWildcatFormat, dir, "wildcat.png");
    EXPECT_EQ(cairo_image_surface_get_width(wildcat.get()), screenWidth);
    EXPECT_EQ(cairo_image_surface_get_height(wildcat.get()), screenHeight);
    EXPECT_EQ(Background(wildcat.get(), {2, 30}), kVgaBlue) << "@10@: blue ground";
    // The Wildcat heading begins one column further right than the ANSI one, in 17 instead of 16.
    EXPECT_TRUE(CellHolds(wildcat.get(), {3, 17}, kVgaYellow)) << "@1E@: the heading's P in yellow";
    EXPECT_FALSE(CellHolds(wildcat.get(), {1, 1}, kVgaLightGrey)) << "@CLS@ shows nothing";
    // A bright background, as a PC with blinking off shows it.
    Surface bright = ThroughPng("@9F@ x@07@\r\n", kWildcatFormat, dir, "bright.png");
    // In @9F@ the first digit is the background, 9 for light blue, and the second the text colour.
    // Column 1 is a space, so its corner shows bare ground.
    EXPECT_EQ(Background(bright.get(), {1, 1}), kVgaLightBlue);
    // @07@ takes effect after the "x" in column 2, so the space in column 3 is already black.
    EXPECT_EQ(Background(bright.get(), {1, 3}), kVgaBlack);
  }
  {
    Surface ascii = ThroughPng(AsciiHead(), kAsciiFormat, dir, "ascii.png");
    // Two lines of text still give a full screen's height.
    EXPECT_EQ(cairo_image_surface_get_height(ascii.get()), screenHeight);
    EXPECT_TRUE(CellHolds(ascii.get(), {1, 4}, kVgaLightGrey)) << "the box corner";
    EXPECT_FALSE(CellHolds(ascii.get(), {1, 3}, kVgaLightGrey));
    // A page longer than the screen is drawn whole.
    std::string longPage;
    for (int line = 0; line < 30; ++line) longPage += "line\r\n";
    Surface tall = ThroughPng(longPage, kAsciiFormat, dir, "long.png");
    // 30 rows of 32 pixels make 960: the line end after the last line must not open a 31st row.
    EXPECT_EQ(cairo_image_surface_get_height(tall.get()), 30 * kTextCellHeight * kScale);
  }
  {
    Surface rip = ThroughPng(testing::RipScene({}), kRipFormat, dir, "rip.png");
    EXPECT_EQ(cairo_image_surface_get_width(rip.get()), kRipWidth * kScale);
    EXPECT_EQ(cairo_image_surface_get_height(rip.get()), kRipHeight * kScale);
    // Scene coordinates are those of scale 1, so (42, 66) is read at (84, 132).
    EXPECT_EQ(PixelAt(rip.get(), 42 * kScale, 66 * kScale), kRipPalette[7]) << "the title bar's surface";
  }
}

TEST(RenderPage, AnEmptyPageIsABlankScreen) {
  TempDir dir;
  Surface blank = ThroughPng("", kAsciiFormat, dir, "blank.png");
  EXPECT_EQ(cairo_image_surface_get_width(blank.get()), kTextColumns * kTextCellWidth * kScale);
  // The screen's rows are the least height a text page gets, even with no line in it.
  EXPECT_EQ(cairo_image_surface_get_height(blank.get()), kTextRows * kTextCellHeight * kScale);
}

}  // namespace
}  // namespace quilltop::preview
