// wmain's arguments come as UTF-16 and the program reads code page 437: each
// argument is taken over in order, a character code page 437 has as its
// byte, one it has not as "?".
#include "system/wide_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilltop {
namespace {

TEST(WideCommandLine, EachArgumentInCodePage437) {
  const wchar_t* const argv[] = {L"quilltop.exe", L"-C", L"C:\\BBS\\Caf\u00E9 M\u00FCller",
                                 L"\u2500\u2603", L"",   nullptr};
  EXPECT_EQ(Cp437Arguments(5, argv),
            (std::vector<std::string>{"quilltop.exe", "-C", "C:\\BBS\\Caf\x82 M\x81ller", "\xC4?", ""}));
  EXPECT_EQ(Cp437Arguments(2, argv), (std::vector<std::string>{"quilltop.exe", "-C"}));
}

}  // namespace
}  // namespace quilltop
