// A text bulletin shown in today's terminal, for a look over SSH.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quilltop::preview {

// The page for the terminal: each code page 437 byte becomes its character
// as `glyphs` has it (the locale's, as quilltop shows its screen: LocaleGlyphs
// in platform/locale_glyphs.h); CR, LF and tab stay controls; the ESC "[" sequences that ANSI pages use (cursor
// position and moves, erase, rendition, cursor save and restore) are passed
// on. Every other control byte, and an ESC that starts anything else, is shown
// as its PC glyph, so that a member's name cannot drive the terminal. A
// Ctrl-Z ends the page, as it ends a DOS text file; the attributes are reset
// after it.
std::string TerminalText(std::string_view page, const std::array<std::string, 256>& glyphs);

}  // namespace quilltop::preview
