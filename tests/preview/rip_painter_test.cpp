#include "preview/rip_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_pages.h"
#include "preview/page_preview.h"

namespace quilltop::preview {
namespace {

using testing::CellRect;
using testing::kGridCells;

constexpr int kBlack = 0, kBlue = 1, kMagenta = 5, kLightGrey = 7, kDarkGrey = 8, kLightCyan = 11, kWhite = 15;

std::string DateLabel(const std::string& name, const std::string& date) {
  return name + std::string(17 - name.size(), ' ') + "    " + date;
}

// The scene of a board with three members; cells 4 to 15 stay empty.
class RipSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts_ = new RipFontCache();
    const std::string scene = testing::RipScene({DateLabel("Wanda Novak", "08/20/94"),
                                                 DateLabel("Edna Moreau", "08/02/94"),
                                                 DateLabel("Sam Garcia", "07/13/94")});
    picture_ = RenderRipScene(scene, fonts_->Fonts(), 1).release();
    doubled_ = RenderRipScene(scene, fonts_->Fonts(), 2).release();
  }
  static void TearDownTestSuite() {
    cairo_surface_destroy(picture_);
    cairo_surface_destroy(doubled_);
    delete fonts_;
  }

  // The palette number of a pixel, -1 for a colour outside the palette.
  static int Colour(int x, int y) {
    const std::uint32_t rgb = PixelAt(picture_, x, y);
    for (std::size_t i = 0; i < kRipPalette.size(); ++i) {
      if (kRipPalette[i] == rgb) return static_cast<int>(i);
    }
    return -1;
  }

  static bool Bluish(int x, int y) {
    const std::uint32_t rgb = PixelAt(picture_, x, y);
    const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return b > r + 0x30 && b > g + 0x30;
  }

  struct Box {
    int x0, y0, x1, y1;  // inclusive
  };
  // The pixels of one colour inside a box: how many and how far they reach.
  struct Ink {
    int count = 0;
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
  };
  static Ink InkIn(const Box& box, int colour) {
    Ink ink;
    for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
        if (Colour(x, y) != colour) continue;
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
    return ink;
  }
  static constexpr Box kScreen{0, 0, kRipWidth - 1, kRipHeight - 1};

  static RipFontCache* fonts_;
  static cairo_surface_t* picture_;
  static cairo_surface_t* doubled_;
};

RipFontCache* RipSceneTest::fonts_ = nullptr;
cairo_surface_t* RipSceneTest::picture_ = nullptr;
cairo_surface_t* RipSceneTest::doubled_ = nullptr;

TEST_F(RipSceneTest, FixtureHasTheBulletinsLength) {
  // 2422 bytes with 15 empty labels; each label character adds one.
  EXPECT_EQ(testing::RipScene({}).size(), 2422u);
  EXPECT_EQ(testing::RipScene({"ab", "c"}).size(), 2425u);
}

// Every grid cell: light grey surface, a sunken ring just inside (dark top and
// left, bright bottom and right), a two-pixel bevel outside (bright top and
// left, dark bottom and right, grey where they meet), then the recess: a
// black outline and a ring dark on the left, bright on the right.
TEST_F(RipSceneTest, GridCellsHaveTheirSurfaceBevelSunkenAndRecess) {
  struct Probe {
    int (*x)(const CellRect&);
    int (*y)(const CellRect&);
    int colour;
    const char* what;
  };
  const Probe probes[] = {
      {[](const CellRect& c) { return c.x0 + 3; }, [](const CellRect& c) { return c.y0 + 8; }, kLightGrey, "surface"},
      {[](const CellRect& c) { return c.x1 - 3; }, [](const CellRect& c) { return c.y0 + 8; }, kLightGrey, "surface"},
      {[](const CellRect& c) { return c.x0 + 1; }, [](const CellRect& c) { return c.y0 + 8; }, kDarkGrey,
       "sunken left"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y0 + 1; }, kDarkGrey, "sunken top"},
      {[](const CellRect& c) { return c.x1 - 1; }, [](const CellRect& c) { return c.y0 + 8; }, kWhite, "sunken right"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y1 - 1; }, kWhite, "sunken bottom"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y0 - 1; }, kWhite, "bevel top"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y0 - 2; }, kWhite, "bevel top"},
      {[](const CellRect& c) { return c.x0 - 2; }, [](const CellRect& c) { return c.y0 + 8; }, kWhite, "bevel left"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y1 + 1; }, kDarkGrey,
       "bevel bottom"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y1 + 2; }, kDarkGrey,
       "bevel bottom"},
      {[](const CellRect& c) { return c.x1 + 1; }, [](const CellRect& c) { return c.y0 + 8; }, kDarkGrey,
       "bevel right"},
      {[](const CellRect& c) { return c.x1 + 2; }, [](const CellRect& c) { return c.y0 + 8; }, kDarkGrey,
       "bevel right"},
      {[](const CellRect& c) { return c.x1 + 1; }, [](const CellRect& c) { return c.y0 - 1; }, kLightGrey,
       "bevel corner"},
      {[](const CellRect& c) { return c.x0 - 3; }, [](const CellRect& c) { return c.y0 + 8; }, kBlack,
       "recess outline"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y0 - 3; }, kBlack,
       "recess outline"},
      {[](const CellRect& c) { return c.x0 - 4; }, [](const CellRect& c) { return c.y0 + 8; }, kDarkGrey,
       "recess left"},
      {[](const CellRect& c) { return c.x0 + 9; }, [](const CellRect& c) { return c.y0 - 4; }, kDarkGrey, "recess top"},
      {[](const CellRect& c) { return c.x1 + 4; }, [](const CellRect& c) { return c.y0 + 8; }, kWhite, "recess right"},
  };
  for (int cell = 0; cell < 16; ++cell) {
    for (const Probe& probe : probes) {
      const int x = probe.x(kGridCells[cell]), y = probe.y(kGridCells[cell]);
      // Cell 16 is drawn once, before the member labels draw cell 14 above it
      // again: there the bright bottom of cell 14's recess lies on top.
      if (cell == 15 && probe.y(kGridCells[cell]) == kGridCells[cell].y0 - 4) {
        EXPECT_EQ(Colour(x, y), kWhite) << "cell 16, recess top under cell 14's";
        continue;
      }
      EXPECT_EQ(Colour(x, y), probe.colour) << "cell " << cell + 1 << ", " << probe.what << " at " << x << "," << y;
    }
  }
}

TEST_F(RipSceneTest, TitleBarIsARecessedBevelledButtonWithItsLabelInside) {
  struct Probe {
    int x, y, colour;
    const char* what;
  };
  const Probe probes[] = {
      {42, 66, kLightGrey, "surface"},      {588, 86, kLightGrey, "surface"},    {300, 63, kWhite, "bevel top"},
      {300, 62, kWhite, "bevel top"},       {39, 76, kWhite, "bevel left"},      {300, 89, kDarkGrey, "bevel bottom"},
      {300, 90, kDarkGrey, "bevel bottom"}, {591, 76, kDarkGrey, "bevel right"}, {592, 76, kDarkGrey, "bevel right"},
      {300, 61, kBlack, "recess outline"},  {37, 76, kBlack, "recess outline"},  {36, 76, kDarkGrey, "recess left"},
      {300, 60, kDarkGrey, "recess top"},   {594, 76, kWhite, "recess right"},
  };
  for (const Probe& p : probes) EXPECT_EQ(Colour(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;

  // The blue label stands inside the title button (40,64)-(590,88); the only
  // other blue is the hot key of "Continue".
  int inside = 0;
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      if (!Bluish(x, y)) continue;
      const bool inTitle = x >= 40 && x <= 590 && y >= 64 && y <= 88;
      const bool inHotKey = x >= 283 && x < 291 && y >= 284 && y <= 295;
      EXPECT_TRUE(inTitle || inHotKey) << "blue at " << x << "," << y;
      inside += inTitle;
    }
  }
  EXPECT_GT(inside, 200);
  // The title takes the room the scene gives it: an independent RIPscrip
  // viewer draws this title (font 7, size 1) 488 pixels wide, from row 71
  // to row 87 (shared reference picture of the example board).
  int minX = kRipWidth, maxX = -1, minY = kRipHeight, maxY = -1;
  for (int y = 64; y <= 88; ++y) {
    for (int x = 40; x <= 590; ++x) {
      if (Colour(x, y) != kBlue) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  EXPECT_NEAR(maxX - minX + 1, 488, 10);
  EXPECT_NEAR(minY, 71, 1);
  EXPECT_NEAR(maxY, 87, 1);
}

TEST_F(RipSceneTest, MemberLabelsAreCentredInsideTheirCells) {
  int inCells = 0;
  for (int cell = 0; cell < 16; ++cell) {
    const CellRect& c = kGridCells[cell];
    const Ink text = InkIn({c.x0, c.y0, c.x1, c.y1}, kLightCyan);
    inCells += text.count;
    const bool labelled = cell < 3 || cell == 15;  // cell 16 names the program
    if (!labelled) {
      EXPECT_EQ(InkIn({c.x0 + 2, c.y0 + 2, c.x1 - 2, c.y1 - 2}, kLightGrey).count,
                (c.x1 - c.x0 - 3) * (c.y1 - c.y0 - 3))
          << "cell " << cell + 1 << " is plain surface inside";
      continue;
    }
    // 29 characters of 8 pixels centred in 271: columns x0 + 19 to x0 + 250;
    // 8 rows centred in 17, descenders counted: rows y0 + 4 to y0 + 11.
    EXPECT_GE(text.minX, c.x0 + 19) << "cell " << cell + 1;
    EXPECT_LE(text.maxX, c.x0 + 250) << "cell " << cell + 1;
    EXPECT_GE(text.minY, c.y0 + 4) << "cell " << cell + 1;
    EXPECT_LE(text.maxY, c.y0 + 11) << "cell " << cell + 1;
    // The dark grey drop shadow lies inside the cell too.
    EXPECT_GT(InkIn({c.x0 + 2, c.y0 + 2, c.x1 - 2, c.y1 - 2}, kDarkGrey).count, 0) << "cell " << cell + 1;
  }
  EXPECT_GT(inCells, 0);
  EXPECT_EQ(InkIn(kScreen, kLightCyan).count, inCells) << "label pixels outside every cell";
}

TEST_F(RipSceneTest, ContinueStripCarriesItsThreeLabels) {
  const Box strip{35, 284, 595, 295};
  // Plain light grey, no bevel, where no label stands.
  for (int x : {36, 45, 276, 281, 352, 356, 594}) EXPECT_EQ(Colour(x, 290), kLightGrey) << x;

  // "Continue" (8 x 8 characters) centred in 561 pixels: x 283 to 346; its
  // hot key "C" in the underline colour, blue, the rest black with a white
  // shadow.
  const Box middle{271, 285, 359, 294};
  const Ink hot = InkIn(middle, kBlue);
  EXPECT_GT(hot.count, 0);
  EXPECT_GE(hot.minX, 283);
  EXPECT_LT(hot.maxX, 291);
  const Ink rest = InkIn(middle, kBlack);
  EXPECT_GT(rest.count, 0);
  EXPECT_GE(rest.minX, 291);
  EXPECT_LE(rest.maxX, 346);
  EXPECT_GT(InkIn(middle, kWhite).count, 0);

  // The maker's name is left-justified 10 pixels inside (40,284)-(270,295),
  // the telephone numbers right-justified 10 pixels inside (360,284)-(590,295).
  const Ink maker = InkIn({strip.x0, strip.y0, 315, strip.y1}, kMagenta);
  EXPECT_GE(maker.minX, 50);
  EXPECT_LE(maker.minX, 52);
  EXPECT_LE(maker.maxX, 270);
  const Ink phone = InkIn({315, strip.y0, strip.x1, strip.y1}, kMagenta);
  EXPECT_GE(phone.minX, 360);
  EXPECT_LE(phone.maxX, 580);
  EXPECT_GE(phone.maxX, 577);
  // Centred on the 12-pixel strip by its capitals (7 rows: 286 to 292);
  // the maker's name has a descender ("p"), which adjusted centring counts
  // in by lifting the label half a descender, one row.
  EXPECT_EQ(maker.minY, 285);
  EXPECT_EQ(phone.minY, 286);
  for (const Ink& ink : {maker, phone}) EXPECT_LE(ink.maxY, 293);
}

TEST_F(RipSceneTest, ScaleDrawsEachPixelAsASquare) {
  ASSERT_EQ(cairo_image_surface_get_width(doubled_), 2 * kRipWidth);
  ASSERT_EQ(cairo_image_surface_get_height(doubled_), 2 * kRipHeight);
  // Below the stroked title everything is whole pixels.
  int differing = 0;
  for (int y = 92; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      const std::uint32_t one = PixelAt(picture_, x, y);
      differing += PixelAt(doubled_, 2 * x, 2 * y) != one || PixelAt(doubled_, 2 * x + 1, 2 * y + 1) != one;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace quilltop::preview

namespace quilltop::preview {
namespace {

// A style that asks for the hot key to be underlined (flag 2048) in yellow:
// plain, clickable or not. The label "Go" with hot key "G" centred in
// (10,10)-(100,30): x 47 to 62, cell rows 17 to 24, the underline on row 24.
TEST(RipButton, UnderlinesTheHotKeyOfAClickableButtonOnly) {
  struct Case {
    const char* flags;  // four MegaNum digits
    int underlined;     // yellow pixels under "G"
  };
  const Case cases[] = {
      {"02KG", 8},  // 256 + 1024 + 2048
      {"01KG", 0},  // 256 + 2048: no mouse button, no hot key
  };
  RipFontCache fonts;
  for (const Case& c : cases) {
    const std::string scene = std::string("!|*\r\n!|Y00000100\r\n!|1B000002") + c.flags +
                              "000F000F080700000E07000000\r\n!|1U0A0A2S0U1Z00<>Go<>\r\n";
    Surface picture = RenderRipScene(scene, fonts.Fonts(), 1);
    int yellow = 0, underHotKey = 0;
    for (int y = 0; y < kRipHeight; ++y) {
      for (int x = 0; x < kRipWidth; ++x) {
        if (PixelAt(picture.get(), x, y) != kRipPalette[14]) continue;
        ++yellow;
        underHotKey += y == 24 && x >= 47 && x <= 54;
      }
    }
    EXPECT_EQ(underHotKey, c.underlined) << c.flags;
    EXPECT_EQ(yellow, c.underlined) << c.flags;
  }
}

}  // namespace
}  // namespace quilltop::preview
