#include "platform/byte_search.h"

#include <cstring>

namespace quilltop {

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
