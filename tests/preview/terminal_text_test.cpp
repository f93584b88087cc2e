#include "preview/terminal_text.h"

#include "system/locale_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltop::preview {
namespace {

TEST(TerminalText, ShowsCodePage437AndPassesPageSequencesOnly) {
  struct Case {
    std::string page;
    std::string shown;  // before the closing reset
  };
  const Case cases[] = {
      {"\xC9\xCD\xBB\r\n", "\u2554\u2550\u2557\r\n"},
      {"\x1b[2J\x1b[1;5H\x1b[0;44;36mA\t|", "\x1b[2J\x1b[1;5H\x1b[0;44;36mA\t|"},
      // A title-setting sequence is not passed: its ESC and BEL show as glyphs.
      {"\x1b]0;x\x07", "\u2190]0;x\u2022"},
      {"\x1b[1;40;8", "\u2190[1;40;8"},  // cut short
      {"\x1b[?25l", "\u2190[?25l"},      // private and not a page's
      {"ab\x1a"
       "cd",
       "ab"},
  };
  const std::array<std::string, 256> utf8 = TerminalGlyphs("UTF-8");
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.page, utf8), c.shown + "\x1b[0m") << c.page;
}

}  // namespace
}  // namespace quilltop::preview
