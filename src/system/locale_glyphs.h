// Code page 437 as the characters of a terminal's text: the console screen
// on Linux, the --check report, and the preview's look at a text bulletin.
#pragma once

#include <array>
#include <string>

namespace quilltop {

// Each byte as text: on Linux in the locale's character set (setlocale done
// by the caller), as TerminalGlyphs has it; on Windows the byte itself, for
// code page 437 is the console's own there.
std::array<std::string, 256> LocaleGlyphs();

// Code page 437 byte by byte as text for a terminal whose character set is
// `codeset`: UTF-8 as it is, any other through iconv; where it has no such
// character, + - = | for
// the line characters and # for the blocks (so that a frame stays a frame
// under LANG=C), "?" for the rest. No entry holds a C0 or C1 control byte.
// The POSIX side alone has it (posix/text_posix.cpp): on Windows
// the console takes code page 437 as it is.
std::array<std::string, 256> TerminalGlyphs(const char* codeset);

}  // namespace quilltop
