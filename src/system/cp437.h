// Code page 437: the character set of every file and every screen cell.
#pragma once

#include <cstdint>
#include <string>

namespace quilltop {

// The Unicode character that a PC shows for a code page 437 byte. Bytes 0 to
// 31 and 127 give their graphic glyphs (☺ ☻ ♥ … ⌂), never a control, since
// the PC text screen draws every byte as a character.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte that shows a Unicode character, or -1 where none
// does (the inverse of Cp437ToUnicode; a space is byte 32).
int UnicodeToCp437(char32_t ch);

// Appends the UTF-8 encoding of a Unicode character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace quilltop
