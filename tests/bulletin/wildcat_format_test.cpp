// The WILDCAT bulletin, made by the real collect and render stages in a
// temporary directory: the empty page, its fixed lines and the bytes of the
// working lines.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/format_fixture.h"

namespace quilltop {
namespace {

using testing::ReadFile;

constexpr std::size_t kPageLines = 23;
constexpr std::size_t kFirstRowLine = 7;

class WildcatFormatTest : public FormatStageTest {
 protected:
  WildcatFormatTest() : FormatStageTest(kWildcatFormat) {}
};

TEST_F(WildcatFormatTest, EmptyLogPageHasFourteenEmptyRows) {
  struct Case {
    const char* mode;
    std::size_t bytes;
  };
  for (const Case& c : {Case{"DATE", 646}, Case{"AMOUNT", 647}, Case{"BOTH", 637}}) {
    SCOPED_TRACE(c.mode);
    const std::string page = Render(c.mode, {});
    EXPECT_EQ(page.size(), c.bytes);
    const std::vector<std::string> lines = Lines(page);
    ASSERT_EQ(lines.size(), kPageLines);
    for (std::size_t n = kFirstRowLine; n <= 21; ++n) EXPECT_EQ(lines[n - 1], "") << "line " << n;
    EXPECT_EQ(ReadFile("Wc.dat"), "");
    EXPECT_EQ(ReadFile("Regs.dat"), "");
  }
}

TEST_F(WildcatFormatTest, FixedLines) {
  const std::string heading = "Proudly Presents Our Newest Supporting Members";
  struct Case {
    const char* mode;  // nullptr: the same in every mode
    std::size_t line;
    std::string text;
    std::size_t bytes;
  };
  const Case cases[] = {
      {nullptr, 1,
       "@CLS@" + Spaces(4) +
           "@10@"
           "\xC9" +
           std::string(67, '\xCD') + "@07@" +
           "@13@"
           "\xBB"
           "@07@",
       94},
      {nullptr, 2,
       Spaces(4) +
           "@10@"
           "\xBA" +
           Spaces(67) + "@07@" +
           "@13@"
           "\xBA"
           "@07@",
       89},
      {nullptr, 3,
       Spaces(4) +
           "@10@"
           "\xBA" +
           Spaces(11) + "@1E@" + heading + Spaces(10) + "@07@" +
           "@13@"
           "\xBA"
           "@07@",
       93},
      {nullptr, 4,
       Spaces(4) +
           "@10@"
           "\xC8"
           "@13@" +
           std::string(67, '\xCD') +
           "\xBC"
           "@07@",
       85},
      {nullptr, 22, "@08@" + Spaces(8) + "QuillTop 1.04 - Maplerun Codeshop - 555-013-6690/6691/6692", 70},
      {nullptr, 23, "@PAUSE@", 7},
      {"DATE", 5,
       Spaces(6) + "@0F@" + "NAME" + Spaces(18) + "DATE" + Spaces(5) + "|" + Spaces(2) + "NAME" + Spaces(18) + "DATE" +
           Spaces(6) + "@07@",
       80},
      {"DATE", 6, Spaces(37) + "@0F@" + "|" + Spaces(36) + "@07@", 82},
      {"AMOUNT", 5,
       Spaces(7) + "@0F@" + "NAME" + Spaces(17) + "AMOUNT" + Spaces(3) + "|" + Spaces(2) + "NAME" + Spaces(18) +
           "AMOUNT" + Spaces(5) + "@07@",
       81},
      {"AMOUNT", 6, Spaces(37) + "@0F@" + "|" + Spaces(36) + "@07@", 82},
      {"BOTH", 5, Spaces(13) + "@0F@" + "NAME" + Spaces(17) + "AMOUNT" + Spaces(12) + "DATE" + Spaces(7) + "@07@", 71},
      {"BOTH", 6, Spaces(78) + "@07@", 82},
  };
  for (const char* mode : {"DATE", "AMOUNT", "BOTH"}) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> lines = Lines(Render(mode, {}));
    ASSERT_EQ(lines.size(), kPageLines);
    for (const Case& c : cases) {
      if (c.mode != nullptr && std::string_view(c.mode) != mode) continue;
      EXPECT_EQ(c.text.size(), c.bytes) << "line " << c.line;
      EXPECT_EQ(lines[c.line - 1], c.text) << "line " << c.line;
    }
  }
}

// Working lines as the pieces give them, in Wc.dat oldest first and on page
// lines 7 onwards newest first.
TEST_F(WildcatFormatTest, WorkingLinesAreTheirPiecesInOrder) {
  const Member ann{"Ann Lee", "01/02/93", "$10.00"};
  const Member bob{"Bob Ray", "02/03/93", "$20.00"};
  const Member cat{"Cat Fox", "03/04/93", "$5.00"};
  const Member empty{"", "", ""};

  auto date = [](const Member& a, const Member& b) {
    return "  @0C@    " + Pad(a.name, 19) + "@0A@   " + a.date + "@0F@ |@0C@  " + Pad(b.name, 19) + "@0A@   " + b.date;
  };
  auto amount = [](const Member& a, const Member& b) {
    return "  @0C@     " + Pad(a.name, 19) + "@0A@  " + Pad(a.amount, 8) + "@0F@ |@0C@  " + Pad(b.name, 19) +
           "@0A@   " + Pad(b.amount, 8);
  };
  auto both = [](const Member& a) {
    return "  @0C@           " + Pad(a.name, 19) + "@0A@  " + Pad(a.amount, 8) + "@0D@          " + a.date;
  };

  struct Case {
    const char* mode;
    std::vector<Member> members;     // oldest first
    std::string trailer;             // after the last block of the log
    std::vector<std::string> lines;  // newest working line first
    std::vector<std::size_t> lengths;
  };
  const Case cases[] = {
      // Three members: the third alone on the left, an empty member on the
      // right with nothing after its "@0A@   ".
      {"DATE", {ann, bob, cat}, "", {date(cat, empty), date(ann, bob)}, {74 + 8, 74 + 8 + 8}},
      // One more line end after the last block is one more pair of empty
      // members, at the top of the page.
      {"DATE", {ann, bob}, "\r\n", {date(empty, empty), date(ann, bob)}, {74, 74 + 8 + 8}},
      // The empty member's amount is 8 spaces.
      {"AMOUNT", {ann, bob, cat}, "", {amount(cat, empty), amount(ann, bob)}, {90, 90}},
      {"BOTH", {ann, bob}, "", {both(bob), both(ann)}, {64 + 8, 64 + 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " with " + std::to_string(c.members.size()));
    const std::vector<std::string> page = Lines(Render(c.mode, c.members, c.trailer));
    ASSERT_EQ(page.size(), kPageLines);
    const std::vector<std::string> working = Lines(ReadFile("Wc.dat"));
    ASSERT_EQ(working.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(c.lines[i].size(), c.lengths[i]);
      EXPECT_EQ(working[working.size() - 1 - i], c.lines[i]);
      EXPECT_EQ(page[kFirstRowLine - 1 + i], c.lines[i]);
    }
    EXPECT_EQ(page[kFirstRowLine - 1 + c.lines.size()], "");
  }
}

}  // namespace
}  // namespace quilltop
