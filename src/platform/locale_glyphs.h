// Code page 437 as the characters of the text that the program prints
// outside its console screen (the --check report).
#pragma once

#include <array>
#include <string>

namespace quilltop {

// Each byte as text: on Linux in the locale's character set (setlocale done
// by the caller; see TerminalGlyphs in posix/console_posix.h); on Windows the byte
// itself, for code page 437 is the console's own there.
std::array<std::string, 256> LocaleGlyphs();

}  // namespace quilltop
