#include "platform/locale_glyphs.h"

namespace quilltop {

// Code page 437 is the OEM code page of the consoles that boards run in, and
// what a redirected report is read as by the board's own tools: each byte
// stays itself.
std::array<std::string, 256> LocaleGlyphs() {
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) glyphs[static_cast<std::size_t>(byte)] = std::string(1, static_cast<char>(byte));
  return glyphs;
}

}  // namespace quilltop
