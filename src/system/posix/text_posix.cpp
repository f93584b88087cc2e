// Bytes of text as POSIX handles them: code page 437 as the locale's
// characters (locale_glyphs.h) and a byte looked for from the end of a
// buffer (byte_search.h).
#include <iconv.h>
#include <langinfo.h>

#include <cstring>

#include "system/byte_search.h"
#include "system/cp437.h"
#include "system/locale_glyphs.h"

namespace quilltop {

namespace {

bool HoldsControl(const std::string& text, bool utf8) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return true;
    if (!utf8 && c >= 0x80 && c <= 0x9F) return true;  // C1 in an 8-bit set
  }
  return false;
}

// What a character set without the PC's line and block characters shows
// for them: its frame in + - = |, its shading in #; nullptr for a byte that
// is neither.
const char* AsciiStandIn(unsigned byte) {
  switch (byte) {
    case 0xB3:  // │
    case 0xBA:  // ║
      return "|";
    case 0xC4:  // ─
      return "-";
    case 0xCD:  // ═
      return "=";
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:  // ░ ▒ ▓ █ ▄ ▌ ▐ ▀
      return "#";
    default:
      // The corners, tees and crossings of single and double lines.
      return byte >= 0xB4 && byte <= 0xDA ? "+" : nullptr;
  }
}

}  // namespace

std::array<std::string, 256> TerminalGlyphs(const char* codeset) {
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  std::array<std::string, 256> glyphs;
  iconv_t cd = utf8 ? reinterpret_cast<iconv_t>(-1) : ::iconv_open(codeset, "UTF-8");
  for (int byte = 0; byte < 256; ++byte) {
    std::string text;
    AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    if (!utf8) {
      std::string converted = "?";
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        char out[16];
        char* in = text.data();
        std::size_t inLeft = text.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
            outPtr != out) {
          converted.assign(out, static_cast<std::size_t>(outPtr - out));
        }
      }
      text = converted;
    }
    if (text.empty() || HoldsControl(text, utf8)) text = "?";
    if (text == "?" && AsciiStandIn(static_cast<unsigned>(byte)) != nullptr)
      text = AsciiStandIn(static_cast<unsigned>(byte));
    glyphs[static_cast<std::size_t>(byte)] = text;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return glyphs;
}

// The glyphs the terminal would show, in the locale's character set.
std::array<std::string, 256> LocaleGlyphs() { return TerminalGlyphs(::nl_langinfo(CODESET)); }

// GNU's C library searches backward with memrchr, a word at a time; where
// the C library has none, the bytes are looked at one by one from the end.
const std::uint8_t* FindLastByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte) {
#if defined(__GLIBC__)
  return static_cast<const std::uint8_t*>(::memrchr(begin, byte, static_cast<std::size_t>(end - begin)));
#else
  return FindLastByteOneByOne(begin, end, byte);
#endif
}

}  // namespace quilltop
