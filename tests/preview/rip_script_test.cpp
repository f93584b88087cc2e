/*
 * Checks how RIPscrip text is taken apart. ReadRipCommands cuts a page into names and raw
 * arguments, MegaNumFields reads fixed-width numbers off the front of arguments, and
 * SplitButtonText divides button text. Escapes survive the first step and are undone in the last.
 */
#include "preview/rip_script.h"

#include <gtest/gtest.h>

namespace quilltop::preview {
namespace {

TEST(MegaNum, ReadsBaseThirtySix) {
  struct Case {
    const char* digits;
    std::optional<int> value;
  };
  // Base 36 with A to Z as 10 to 35: 2O is 2 * 36 + 24 = 96. Lowercase letters, spaces and empty
  // text give no value.
  const Case cases[] = {
      {"14", 40},         {"2O", 96},           {"8M", 310},          {"GE", 590},    {"0Z", 35},
      {"1V", 67},         {"LC", 768},          {"0W8G", 41776},      {"07C6", 9510}, {"ZZ", 1295},
      {"", std::nullopt}, {"1a", std::nullopt}, {"1 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MegaNum(c.digits), c.value) << c.digits;
}

TEST(MegaNumFields, TakesFixedWidthsAndTellsAShortCommand) {
  MegaNumFields fields("142O8M340000<>label<>");
  EXPECT_EQ(fields.Next(2), 40);
  EXPECT_EQ(fields.Next(2), 96);
  EXPECT_EQ(fields.Next(2), 310);
  EXPECT_EQ(fields.Next(2), 112);
  EXPECT_EQ(fields.Next(2), 0);
  EXPECT_EQ(fields.Next(1), 0);
  EXPECT_EQ(fields.Next(1), 0);
  EXPECT_TRUE(fields.ok());
  EXPECT_EQ(fields.rest(), "<>label<>");

  // One character cannot fill a two-wide field; -1 keeps that apart from a real 0.
  MegaNumFields shortOne("1");
  EXPECT_EQ(shortOne.Next(2), -1);
  EXPECT_FALSE(shortOne.ok());
}

TEST(ReadRipCommands, SplitsLinesCommandsAndContinuations) {
  // Commands count only where a line opens with !| or 0x01 and a bar, so the "text" line adds
  // none. A name is any leading digits plus one character: 15Xab gives 15X.
  const auto commands = ReadRipCommands(
      "\f\r\n"
      "!|1K|*\r\n"
      "@PAUSE@\r\n"
      "!|1U142O8M340000<>A \\| B\\\\<>\r\n"
      "!|1B0000020W8G020B\\\r\n"
      "080F080700000F07000000\n"
      "text !|# in a line\r\n"
      "\x01|15Xab\r\n"
      "!|#");
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[0].name, "1K");
  EXPECT_EQ(commands[1].name, "*");
  EXPECT_EQ(commands[2].name, "1U");
  EXPECT_EQ(commands[2].args, "142O8M340000<>A \\| B\\\\<>");  // the escaped bar does not split
  EXPECT_EQ(commands[3].name, "1B");
  EXPECT_EQ(commands[3].args, "0000020W8G020B080F080700000F07000000");
  EXPECT_EQ(commands[4].name, "15X");
  EXPECT_EQ(commands[4].args, "ab");
  EXPECT_EQ(commands[5].name, "#");
}

TEST(SplitButtonText, SeparatesTheBlocksAndUndoesEscapes) {
  struct Case {
    const char* text;
    const char* icon;
    const char* label;
    const char* host;
  };
  // Only the first two <> separate; a third stays in the host part.
  const Case cases[] = {
      {"<>Continue<>^M", "", "Continue", "^M"},
      {"<><>", "", "", ""},
      {"<>Bo \\| Li \\! \\\\ x<>", "", "Bo | Li ! \\ x", ""},
      {"icon<>label", "icon", "label", ""},
      {"icon", "icon", "", ""},
      {"<>a<>b<>c", "", "a", "b<>c"},
  };
  for (const Case& c : cases) {
    const ButtonText parts = SplitButtonText(c.text);
    EXPECT_EQ(parts.icon, c.icon) << c.text;
    EXPECT_EQ(parts.label, c.label) << c.text;
    EXPECT_EQ(parts.host, c.host) << c.text;
  }
}

}  // namespace
}  // namespace quilltop::preview
