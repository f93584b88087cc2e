// Looks for a kind of byte in a member's field. Nearly every field holds
// none of the bytes that ask for more work (a byte above 127, a control
// byte), and a field is some dozen bytes: the look takes sixteen bytes at a
// time where the processor has SSE2 (every x86-64), else eight as one word,
// the last ones overlapping those before, inline where it is asked.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quilltop {

#if defined(__SSE2__)
using ByteBlock = __m128i;
constexpr std::size_t kByteBlock = 16;
#else
using ByteBlock = std::uint64_t;
constexpr std::size_t kByteBlock = 8;
#endif

// Whether a byte of `field` is one that `byteTest` accepts; `blockTest`
// says the same of a ByteBlock at once. A field shorter than a block is
// looked at as its first and last halves side by side, overlapping.
template <typename BlockTest, typename ByteTest>
inline bool HoldsByte(std::string_view field, BlockTest blockTest, ByteTest byteTest) {
  const char* p = field.data();
  const std::size_t size = field.size();
  if (size < 4) {
    for (std::size_t i = 0; i < size; ++i) {
      if (byteTest(static_cast<unsigned char>(p[i]))) return true;
    }
    return false;
  }
  auto load = [p](std::size_t at, auto& into) {
    std::memcpy(&into, p + at, sizeof into);
    return into;
  };
  if (size < 8) {
    std::uint32_t first, last;
    const std::uint64_t both = std::uint64_t{load(0, first)} | std::uint64_t{load(size - 4, last)} << 32;
#if defined(__SSE2__)
    // Both halves the same bytes: a zeroed half would read as control bytes.
    return blockTest(_mm_set1_epi64x(static_cast<long long>(both)));
#else
    return blockTest(both);
#endif
  }
#if defined(__SSE2__)
  if (size < 16) {
    std::uint64_t first, last;
    return blockTest(_mm_set_epi64x(static_cast<long long>(load(size - 8, last)),
                                    static_cast<long long>(load(0, first))));
  }
#endif
  ByteBlock block;
  for (std::size_t i = 0; i + kByteBlock < size; i += kByteBlock) {
    if (blockTest(load(i, block))) return true;
  }
  return blockTest(load(size - kByteBlock, block));
}

// A byte above 127.
inline bool HoldsHighByte(std::string_view field) {
  return HoldsByte(
      field,
      [](ByteBlock bytes) {
#if defined(__SSE2__)
        return _mm_movemask_epi8(bytes) != 0;
#else
        return (bytes & 0x8080808080808080ULL) != 0;
#endif
      },
      [](unsigned char byte) { return byte >= 0x80; });
}

// A byte below 32, or 127.
inline bool HoldsControlByte(std::string_view field) {
  return HoldsByte(
      field,
      [](ByteBlock bytes) {
#if defined(__SSE2__)
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);  // 0 to 31
        const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(127));
        return _mm_movemask_epi8(_mm_or_si128(low, del)) != 0;
#else
        // A byte below 32 has its top three bits clear, 127 has all seven
        // low bits set: the high bit of each byte of `x` that is zero.
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
        return (zeroBytes(bytes & 0xE0E0E0E0E0E0E0E0ULL) | zeroBytes(bytes ^ kLow7)) != 0;
#endif
      },
      [](unsigned char byte) { return byte < 32 || byte == 127; });
}

// A member's field reaches every caller's terminal, and the sysop's: a
// control byte in it would send its own sequences (ESC) or split a page row
// (LF), so each byte below 32 and 127 becomes a space. Widths and positions
// stay as they are.
inline void BlankControlBytes(std::string& field) {
  if (!HoldsControlByte(field)) return;  // as nearly every field
  for (char& c : field) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
}

}  // namespace quilltop
