// The ASCII bulletin, made by the real collect and render stages in a
// temporary directory: its head and banner, the page sizes and the columns
// of the working lines.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/format_fixture.h"

namespace quilltop {
namespace {

using testing::ReadFile;

constexpr std::size_t kPageLines = 22;

// TEST_F builds a fresh fixture for each test, but the cases looped over inside one test share it,
// so each case renders again in the same fixture.
class AsciiFormatTest : public FormatStageTest {
 protected:
  AsciiFormatTest() : FormatStageTest(kAsciiFormat) {}
};

TEST_F(AsciiFormatTest, EmptyLogPageHasItsHeadFourteenEmptyRowsAndBanner) {
  struct Case {
    const char* mode;
    std::size_t bytes;
  };
  // The sizes are the line lengths plus two bytes of line end for each of the 22 lines. For DATE
  // that is 4 * 72 + 70 + 73 + 65 + 44 = 540. BOTH comes to the same total because its heads are
  // 71 and 72 bytes.
  for (const Case& c : {Case{"DATE", 540}, Case{"AMOUNT", 543}, Case{"BOTH", 540}}) {
    SCOPED_TRACE(c.mode);
    const std::string page = Render(c.mode, {});
    EXPECT_EQ(page.size(), c.bytes);
    const std::vector<std::string> lines = Lines(page);
    // A fatal check, since the loop below indexes up to lines[20].
    ASSERT_EQ(lines.size(), kPageLines);
    for (std::size_t n = 7; n <= 21; ++n) EXPECT_EQ(lines[n - 1], "") << "line " << n;
  }
}

TEST_F(AsciiFormatTest, HeadAndBannerLines) {
  const std::string top = "   \xC9" + std::string(67, '\xCD') + "\xBB";
  const std::string side = "   \xBA" + std::string(67, ' ') + "\xBA";
  const std::string title = "   \xBA" + std::string(11, ' ') + "Proudly Presents Our Newest Supporting Members" +
                            std::string(10, ' ') + "\xBA";
  const std::string bottom = "   \xC8" + std::string(67, '\xCD') + "\xBC";
  const std::string banner = "       QuillTop 1.04 - Maplerun Codeshop - 555-013-6690/6691/6692";

  struct Case {
    const char* mode;
    int line;
    std::string text;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"DATE", 5, "      NAME                 DATE     |  NAME                 DATE      ", 70},
      {"DATE", 6, std::string(36, ' ') + "|" + std::string(36, ' '), 73},
      {"AMOUNT", 5, "       NAME                 AMOUNT   |  NAME                 AMOUNT     ", 72},
      {"AMOUNT", 6, std::string(37, ' ') + "|" + std::string(36, ' '), 74},
      {"BOTH", 5, "             NAME                  AMOUNT           DATE               ", 71},
      {"BOTH", 6, std::string(72, ' '), 72},
  };
  for (const char* mode : {"DATE", "AMOUNT", "BOTH"}) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> lines = Lines(Render(mode, {}));
    ASSERT_EQ(lines.size(), kPageLines);
    const std::pair<int, const std::string*> shared[] = {{1, &top}, {2, &side}, {3, &title}, {4, &bottom}};
    for (const auto& [n, text] : shared) {
      // Measures the expected text itself, so a miscounted literal shows up apart from a wrong
      // page.
      EXPECT_EQ(text->size(), 72u);
      EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)], *text) << "line " << n;
    }
    EXPECT_EQ(banner.size(), 65u);
    EXPECT_EQ(lines[21], banner);
    for (const Case& c : cases) {
      // The string_view makes this a comparison of characters; two const char* would compare
      // addresses.
      if (std::string_view(c.mode) != mode) continue;
      EXPECT_EQ(c.text.size(), c.bytes) << "line " << c.line;
      EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], c.text) << "line " << c.line;
    }
  }
}

// Each working line is checked whole: spaces everywhere but at the columns
// (counted from 1) where its pieces start.
TEST_F(AsciiFormatTest, WorkingLinesPutTheirFieldsAtTheirColumns) {
  struct Piece {
    std::size_t column;
    std::string text;
  };
  struct Case {
    const char* mode;
    std::vector<Member> members;            // oldest first
    std::vector<std::vector<Piece>> lines;  // newest working line first
    std::vector<std::size_t> lengths;
  };
  const Member ann{"Ann Lee", "01/02/93", "$10.00"};
  const Member bob{"Bob Ray", "02/03/93", "$20.00"};
  const Case cases[] = {
      {"DATE", {ann, bob}, {{{7, "Ann Lee"}, {28, "01/02/93"}, {37, "|"}, {40, "Bob Ray"}, {61, "02/03/93"}}}, {68}},
      // An odd member alone on the left; the right half is an empty member.
      {"DATE", {ann}, {{{7, "Ann Lee"}, {28, "01/02/93"}, {37, "|"}}}, {6 + 17 + 4 + 8 + 4 + 17 + 4}},
      {"AMOUNT", {ann, bob}, {{{8, "Ann Lee"}, {29, "$10.00"}, {38, "|"}, {41, "Bob Ray"}, {62, "$20.00"}}}, {69}},
      {"BOTH",
       {ann, bob},
       {{{14, "Bob Ray"}, {36, "$20.00"}, {53, "02/03/93"}}, {{14, "Ann Lee"}, {36, "$10.00"}, {53, "01/02/93"}}},
       {60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " with " + std::to_string(c.members.size()));
    const std::vector<std::string> page = Lines(Render(c.mode, c.members));
    ASSERT_EQ(page.size(), kPageLines);
    // Must follow this case's Render, which produces the working lines compared here.
    const std::vector<std::string> working = Lines(ReadFile("Asc.dat"));
    ASSERT_EQ(working.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string expected(c.lengths[i], ' ');
      // Replacing as many bytes as are put in keeps the length: column 61 with an 8-byte date
      // covers indexes 60 to 67, the end of a 68-byte line.
      for (const Piece& p : c.lines[i]) expected.replace(p.column - 1, p.text.size(), p.text);
      EXPECT_EQ(working[working.size() - 1 - i], expected);  // Asc.dat is oldest first
      EXPECT_EQ(page[6 + i], expected);                      // the page newest first from row 1
    }
    EXPECT_EQ(page[6 + c.lines.size()], "");
  }
}

}  // namespace
}  // namespace quilltop
