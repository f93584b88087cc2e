// A byte looked for from the end of a buffer: how the backward reader finds
// the line feed that ends the line before its reading point, once for every
// line of a working file, so each system gives its fastest search
// (posix/text_posix.cpp, windows/text_windows.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace quilltop {

// The last `byte` in [begin, end), or nullptr when the range holds none (an
// empty range holds none).
const std::uint8_t* FindLastByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte);

// The same search, the bytes looked at one by one from the end: what a
// system whose C library has no faster one gives.
inline const std::uint8_t* FindLastByteOneByOne(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte) {
  auto found = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), byte);
  return found.base() == begin ? nullptr : found.base() - 1;
}

}  // namespace quilltop
