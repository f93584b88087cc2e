/*
 * Converts names between code page 437 bytes and UTF-16, one unit for each byte.
 */
#include "platform/windows/names_windows.h"

#include <cstdint>

#include "platform/cp437.h"

namespace quilltop {

bool WideNameInto(const char* name, wchar_t* out, std::size_t size) {
  std::size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    // Keeps room for the NUL: a size of 4 takes "ABC" but fails at a fourth character, leaving
    // `out` unterminated.
    if (i + 1 >= size) return false;
    // Every code page 437 character is in the Basic Multilingual Plane: one
    // UTF-16 unit each.
    out[i] = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(name[i])));
  }
  if (size == 0) return false;
  out[i] = L'\0';
  return true;
}

std::wstring WideName(const char* name) {
  std::wstring wide;
  for (const char* p = name; *p != '\0'; ++p) {
    // Without the unsigned cast, bytes from 0x80 up could turn negative where char is signed.
    wide += static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(*p)));
  }
  return wide;
}

std::string NarrowName(const wchar_t* name) {
  std::string narrow;
  for (const wchar_t* p = name; *p != L'\0'; ++p) {
    int byte = UnicodeToCp437(static_cast<char32_t>(*p));
    narrow += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return narrow;
}

}  // namespace quilltop
