// The backward reader finds each line's end with FindLastByte: the last of
// several, one at either end of the range, none at all, and an empty range.
#include "system/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace quilltop {
namespace {

TEST(ByteSearch, FindsTheLastLineFeedOrSaysThereIsNone) {
  struct Case {
    std::string_view bytes;
    std::ptrdiff_t expected;  // index of the last LF, -1 for none
  };
  for (const Case& c : {Case{"", -1}, Case{"\n", 0}, Case{"\nABC", 0}, Case{"ABC\n", 3}, Case{"A\nB\r\nC", 4},
                        Case{"ABC", -1}, Case{"\n\n\n", 2}, Case{"\x8A\xFF\x0A\x0B", 2}}) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const std::uint8_t* found = FindLastByte(begin, begin + c.bytes.size(), '\n');
    if (c.expected < 0) {
      EXPECT_EQ(found, nullptr) << "in \"" << c.bytes << "\"";
    } else {
      EXPECT_EQ(found, begin + c.expected) << "in \"" << c.bytes << "\"";
    }
  }
}

TEST(ByteSearch, LooksOnlyInsideTheRange) {
  // The LFs just outside either end are not the range's.
  const std::uint8_t bytes[] = {'\n', 'A', 'B', '\n'};
  EXPECT_EQ(FindLastByte(bytes + 1, bytes + 3, '\n'), nullptr);
  EXPECT_EQ(FindLastByte(bytes, bytes + 3, '\n'), bytes);
  EXPECT_EQ(FindLastByte(bytes + 1, bytes + 4, '\n'), bytes + 3);
}

}  // namespace
}  // namespace quilltop
