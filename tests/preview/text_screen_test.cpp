/*
 * Reads pages into a grid of character cells and holds that grid against the picture drawn from
 * the same page. ReadTextScreen and RenderPage each take the page separately, and both results are
 * reduced to cell looks so they can be compared. The concealed text is checked on the grid itself.
 */
#include "preview/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin_pages.h"
#include "cell_looks.h"
#include "preview/page_preview.h"
#include "preview/wildcat_codes.h"

namespace quilltop::preview {
namespace {

using testing::CellAgreement;
using testing::PictureCellLooks;
using testing::ScreenCellLooks;

// The screen read from each page has the cells the picture draws: the same
// background, ink where the picture has ink.
TEST(ReadTextScreen, HoldsTheCellsThePictureDraws) {
  struct Case {
    const char* what;
    std::string page;
    const BulletinFormat* format;
  };
  const std::string longName(242, 'W');
  // In the moves case the save falls after b, at row 3 column 12, so z lands there once c is
  // written at the top left. Two columns right puts q at 15, and three back puts r at 13.
  const Case cases[] = {
      {"ANSI page", testing::AnsiPage({"\x1b[1;40;31m" + longName + "\x1b[1;40;32m 08/02/94"}), &kAnsiFormat},
      {"Wildcat page", testing::WildcatPage({"@0C@" + longName + "@0A@ 08/02/94"}), &kWildcatFormat},
      {"bright ground", "@9F@ x@07@\r\n@4E@\xB0\r\n", &kWildcatFormat},
      {"blink, reverse", "\x1b[5;44;33mab\x1b[0;7mcd\x1b[27m ef\r\n", &kAnsiFormat},
      {"a row wraps", std::string(85, 'x') + "\r\ny\r\n", &kAsciiFormat},
      {"a full row", std::string(80, 'x') + "\r\ny\r\n", &kAsciiFormat},
      {"moves, save, restore", "\x1b[3;10Hab\x1b[s\x1b[1;1Hc\x1b[uz\x1b[2Cq\x1b[3Dr\x1b[2Bs\x1b[Au", &kAnsiFormat},
      {"erase line", "\x1b[44mabcdef\x1b[1;3H\x1b[K\r\n", &kAnsiFormat},
      {"erase display", "xxxx\r\n\x1b[42m\x1b[2Jy", &kAnsiFormat},
      {"controls", "ab\tc\r\na\tb\x01\x1b\x7f\xff\x00z\r\n\xC9\xCD\xBB", &kAsciiFormat},
      {"end of file", "ab\x1a\r\ncd", &kAsciiFormat},
  };
  RipFontCache fonts;
  for (const Case& c : cases) {
    const bool wildcat = c.format == &kWildcatFormat;
    // ReadTextScreen is given ANSI, so Wildcat codes are translated first, while RenderPage takes
    // the raw page and its format. The blink setting must suit the format, or bright grounds would
    // differ from the picture.
    const auto rows = ReadTextScreen(wildcat ? WildcatToAnsi(c.page, ColourDialect::kPc) : c.page,
                                     wildcat ? BlinkShown::kBrightBackground : BlinkShown::kNot);
    Surface picture = RenderPage(c.page, *c.format, 1, fonts);
    const auto drawn = PictureCellLooks(picture.get(), 1);
    EXPECT_EQ(rows.size() * kTextColumns, drawn.size()) << c.what;
    EXPECT_EQ(CellAgreement(drawn, ScreenCellLooks(rows)), 1.0) << c.what;
  }
}

// The concealed banner leaves its cells blank: nothing of it is there to read.
TEST(ReadTextScreen, ConcealedTextLeavesNoCharacters) {
  const auto rows = ReadTextScreen(testing::AnsiPage({}), BlinkShown::kNot);
  // Stops the test before rows[21], the 22nd row, could be read out of range.
  ASSERT_GE(rows.size(), 22u);
  for (std::size_t column = 0; column < kTextColumns; ++column) {
    const ScreenCell& cell = rows[21][column];
    // Holds across the whole row; the concealed flag alone tells banner cells from plain blanks.
    EXPECT_EQ(cell.byte, ' ') << column;
    // The banner stands in columns 7 to 66.
    EXPECT_EQ(cell.concealed, column >= 6 && column < 66) << column;
  }
}

}  // namespace
}  // namespace quilltop::preview
