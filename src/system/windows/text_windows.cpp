// Bytes of text as Windows handles them: code page 437 as the console's
// characters (locale_glyphs.h) and a byte looked for from the end of a
// buffer (byte_search.h).
#include "system/byte_search.h"
#include "system/locale_glyphs.h"

namespace quilltop {

// Code page 437 is the OEM code page of the consoles that boards run in, and
// what a redirected report is read as by the board's own tools: each byte
// stays itself.
std::array<std::string, 256> LocaleGlyphs() {
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte)
    glyphs[static_cast<std::size_t>(byte)] = std::string(1, static_cast<char>(byte));
  return glyphs;
}

// Windows' C library has no backward search of memory: the bytes are looked
// at one by one from the end.
const std::uint8_t* FindLastByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte) {
  return FindLastByteOneByOne(begin, end, byte);
}

}  // namespace quilltop
