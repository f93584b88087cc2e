// A byte looked for from the end of a buffer: how the backward reader finds
// the line feed that ends the line before its reading point, once for every
// line of a working file, so each system gives its fastest search
// (posix/byte_search_posix.cpp, windows/byte_search_windows.cpp).
#pragma once

#include <cstdint>

namespace quilltop {

// The last `byte` in [begin, end), or nullptr when the range holds none (an
// empty range holds none).
const std::uint8_t* FindLastByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte);

}  // namespace quilltop
