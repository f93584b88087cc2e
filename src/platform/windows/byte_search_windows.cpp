#include "platform/byte_search.h"

#include <algorithm>
#include <iterator>

namespace quilltop {

// Windows' C library has no backward search of memory: the bytes are looked
// at one by one from the end.
const std::uint8_t* FindLastByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t byte) {
  auto found = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), byte);
  return found.base() == begin ? nullptr : found.base() - 1;
}

}  // namespace quilltop
