/*
 * Translates a page's @ codes into ANSI escape sequences in one pass from left to right.
 * WildcatToAnsi copies plain text, replaces screen clears, drops pauses and hands colour codes to
 * WildcatColourAt and then Rendition, which words them for the chosen dialect.
 */
#include "preview/wildcat_codes.h"

#include "system/pc_colours.h"

namespace quilltop::preview {
namespace {

// Capitals only: "@1f@" is no colour code and stays text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Rendition(WildcatColour colour, ColourDialect dialect) {
  const bool brightFore = colour.foreground >= 8;
  const bool brightBack = colour.background >= 8;
  const int fore = AnsiColourOfPc(colour.foreground);
  const int back = AnsiColourOfPc(colour.background);
  // The leading 0 resets first, so brightness from an earlier code does not linger.
  std::string sgr = "\x1b[0;";
  if (dialect == ColourDialect::kPc) {
    if (brightFore) sgr += "1;";
    // 5 is blink, which a PC with blinking switched off shows as a bright background.
    if (brightBack) sgr += "5;";
    sgr += std::to_string(30 + fore) + ";" + std::to_string(40 + back);
  } else {
    sgr += std::to_string((brightFore ? 90 : 30) + fore) + ";" + std::to_string((brightBack ? 100 : 40) + back);
  }
  return sgr + "m";
}

}  // namespace

// Background digit first: "@1F@" is background 1, foreground 15.
std::optional<WildcatColour> WildcatColourAt(std::string_view page, std::size_t at) {
  if (at + 4 > page.size() || page[at] != '@' || page[at + 3] != '@') return std::nullopt;
  const int back = HexDigit(page[at + 1]);
  const int fore = HexDigit(page[at + 2]);
  if (back < 0 || fore < 0) return std::nullopt;
  return WildcatColour{back, fore};
}

std::string WildcatToAnsi(std::string_view page, ColourDialect dialect) {
  static constexpr std::string_view kCls = "@CLS@";
  static constexpr std::string_view kPause = "@PAUSE@";
  std::string out;
  out.reserve(page.size() * 2);
  std::size_t i = 0;
  while (i < page.size()) {
    if (page[i] != '@') {
      out += page[i++];
    } else if (page.substr(i).starts_with(kCls)) {
      out += "\x1b[2J\x1b[1;1H";
      i += kCls.size();
    } else if (page.substr(i).starts_with(kPause)) {
      i += kPause.size();
    } else if (auto colour = WildcatColourAt(page, i)) {
      out += Rendition(*colour, dialect);
      i += 4;
    } else {
      // Only the "@" is copied, so a code may start at the next byte: "@@1F@" gives "@" and then a
      // colour.
      out += page[i++];
    }
  }
  return out;
}

}  // namespace quilltop::preview
