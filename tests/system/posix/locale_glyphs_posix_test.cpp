/*
 * Checks the table of 256 strings that TerminalGlyphs builds for a character set, indexed by code
 * page 437 byte and holding what the terminal is sent for it. Single entries are compared first,
 * for UTF-8 and then for smaller sets with their substitutes; a sweep over whole tables then looks
 * for control bytes.
 */
#include "system/locale_glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quilltop {
namespace {

struct GlyphCase {
  int byte;
  const char* utf8;
};

TEST(TerminalGlyphsTest, Utf8ShowsEveryByteAsItsCharacter) {
  // Bytes 10, 13 and 27 are here because they must appear as pictures, not act as line feed,
  // carriage return and escape.
  const GlyphCase cases[] = {
      {1, "\u263A"},  {2, "\u263B"},   {3, "\u2665"},   {10, "\u25D9"},  {13, "\u266A"},
      {27, "\u2190"}, {127, "\u2302"}, {186, "\u2551"}, {205, "\u2550"}, {'A', "A"},
  };
  std::array<std::string, 256> glyphs = TerminalGlyphs("UTF-8");
  for (const GlyphCase& c : cases) EXPECT_EQ(glyphs[static_cast<std::size_t>(c.byte)], c.utf8) << "byte " << c.byte;
}

struct CodesetCase {
  const char* codeset;
  int byte;
  const char* shown;
};

// A character set without a box character draws the frame with + - = |
// and the shading with #; anything else without a counterpart is "?".
TEST(TerminalGlyphsTest, OtherCharacterSetsGetTheirOwnBytesOrAQuestionMark) {
  // Byte 0x81 is a u with diaeresis: ISO-8859-1 has it at 0xFC, ASCII has none and shows "?".
  const CodesetCase cases[] = {
      {"ANSI_X3.4-1968", 'A', "A"},  {"ANSI_X3.4-1968", 186, "|"},  {"ANSI_X3.4-1968", 10, "?"},
      {"ANSI_X3.4-1968", 0x81, "?"}, {"ISO-8859-1", 0x81, "\xFC"},  {"ISO-8859-1", 0xE1, "\xDF"},
      {"ISO-8859-1", 205, "="},      {"ISO-8859-1", 27, "?"},       {"ANSI_X3.4-1968", 0xC9, "+"},
      {"ANSI_X3.4-1968", 0xBB, "+"}, {"ANSI_X3.4-1968", 0xC4, "-"}, {"ANSI_X3.4-1968", 0xB3, "|"},
      {"ANSI_X3.4-1968", 0xDA, "+"}, {"ANSI_X3.4-1968", 0xB0, "#"}, {"ANSI_X3.4-1968", 0xDB, "#"},
      {"ANSI_X3.4-1968", 0xE1, "?"},
  };
  for (const CodesetCase& c : cases) {
    EXPECT_EQ(TerminalGlyphs(c.codeset)[static_cast<std::size_t>(c.byte)], c.shown) << c.codeset << " byte " << c.byte;
  }
  for (const char* codeset : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15"}) {
    std::array<std::string, 256> glyphs = TerminalGlyphs(codeset);
    for (int byte = 0; byte < 256; ++byte) {
      // Read as unsigned char, since a signed char would make 0xFC negative and so less than 32.
      for (unsigned char b : glyphs[static_cast<std::size_t>(byte)]) {
        EXPECT_FALSE(b < 32 || b == 127 || (b >= 0x80 && b <= 0x9F))
            << codeset << ": byte " << byte << " is shown with control byte " << static_cast<int>(b);
      }
    }
  }
}

}  // namespace
}  // namespace quilltop
