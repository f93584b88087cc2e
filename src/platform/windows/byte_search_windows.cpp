#include "platform/byte_search.h"

namespace quilltop {

// Windows' C library has no backward search of memory: the bytes are looked
// at one by one from the end.
const std::uint8_t* FindLastByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte) {
  return FindLastByteOneByOne(begin, end, byte);
}

}  // namespace quilltop
